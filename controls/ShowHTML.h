#pragma once
// CShowHTML: dialog 271 "Locate your Quorel Tlm", which opens a web map for a latitude and longitude
// (the telemetry FTP browser fills it).
//
// Controls: label 1982 "Latitude" over edit 1980, label 1983 "Longitude" over edit 1981, button 1589
// "Display MAP" and button 2 "Cancel". "Display MAP" builds the map address from the two edit boxes
// (MapAddress.h: a fixed https base and two numbers in range, nothing else) and opens it through the
// desktop's URL handler; text that is not a valid position gets "Format error in GPS Co-ordinates"
// and opens nothing. The dialog stays open.

#include <QDialog>
#include <QUrl>

class QLineEdit;

class CShowHTML : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 271;
    static constexpr int kLatitudeEdit = 1980;
    static constexpr int kLongitudeEdit = 1981;
    static constexpr int kLatitudeLabel = 1982;
    static constexpr int kLongitudeLabel = 1983;
    static constexpr int kDisplayMap = 1589;
    static constexpr int kCancel = 2;

    explicit CShowHTML(QWidget* parent = nullptr);

    // The owner fills these before running the dialog. `label` (the site name) is shown on the map.
    void SetLocation(const QString& latitudeText, const QString& longitudeText, const QString& label = {});
    QString LatitudeText() const;
    QString LongitudeText() const;
    // The address "Display MAP" opens for the boxes' current texts; empty when they are refused.
    QUrl MapAddress() const;

    // "Display MAP": true when an address was handed to the URL handler.
    bool DisplayMap();

private:
    QLineEdit* m_latitude;
    QLineEdit* m_longitude;
    QString m_label;
};
