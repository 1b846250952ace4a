#pragma once
// A site text edit whose field in the unit holds `bytes` bytes of UTF-8: the edit takes no more text
// than the field stores, so that what the user sees is what is written (a letter outside ASCII takes
// two or three of the bytes).

#include <QValidator>

class QLineEdit;

class Utf8LengthValidator : public QValidator
{
public:
    Utf8LengthValidator(int bytes, QObject* parent) : QValidator(parent), m_bytes(bytes) {}

    State validate(QString& input, int& pos) const override;

    // Sets the edit's validator and its length limit (never more characters than bytes).
    static void Apply(QLineEdit* edit, int bytes);

private:
    int m_bytes;
};
