// Session::ImportCsv5300: a model-5300 CSV log (CSVLogWorker.h) into this session, one gas per
// channel, on the calling (user-interface) thread.

#include <boost/make_shared.hpp>

#include "data/logs/CSVLogWorker.h"
#include "data/model/FamilyCodes.h"
#include "data/model/Session.h"

namespace {
constexpr int kCsvFamily = kFamilyCsv5300;
}

bool Session::ImportCsv5300(const QString& text)
{
    const CSVLogWorker worker(text);
    m_softwareVersion = QStringLiteral("1.1.0");
    m_serialNumber = 11111;
    m_firmwareVersion = 0;
    m_instrumentName.clear();
    m_family = kCsvFamily;
    const OleDateTime now = OleDateTime::currentTime();
    m_calibrationDate = now;
    m_logInterval = 1;
    m_storedEnd = now;
    const int rowCount = worker.GetRowCount();
    m_storedStart = now - OleDateTimeSpan::fromSeconds(rowCount);

    // The session holds at most kMaxGases gases; channels beyond that are not taken.
    const int channels = std::min(worker.CountColumns(), kMaxGases);
    for (int i = 0; i < channels; ++i) {
        auto gas = boost::make_shared<Gas>(1, 0, 1, 1000, worker.GetUnitsField(i), 1, 1);
        gas->SetGasName(worker.GetNameField(i));
        // A channel with fewer values than column 0 stops at its own last value.
        const int count = std::min(rowCount, worker.GetColumnLength(i));
        auto readings = boost::make_shared<Readings>();
        readings->reserve(std::size_t(count));
        for (int row = 0; row < count; ++row)
            readings->push_back(worker.GetValue(row, i));
        gas->SetData(m_storedStart, m_storedEnd, readings, worker.GetPlacesField(i), kCsvFamily);
        m_gases.push_back(gas);
    }
    return true;
}
