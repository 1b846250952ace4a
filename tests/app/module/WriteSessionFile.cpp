// Writes a session file of three gases (five hours at 30 s, with a gap) to the path given: the program
// build's tests open it, and they cannot make one themselves before the chart module is loaded.
#include <QApplication>

#include "graph/SessionDoc.h"
#include "tests/graph/GraphSessionBuilder.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    std::vector<GasPlan> gases(3);
    for (std::size_t i = 0; i < gases.size(); ++i) {
        gases[i].readings = 600; // five hours at 30 s
        gases[i].range = std::uint16_t(100 * (i + 1));
        gases[i].name = QStringLiteral("Channel %1").arg(i + 1);
    }
    gases[1].gapAt = 300;
    CSessionDoc doc;
    doc.SetSession(BuildGraphSession(gases));
    return doc.OnSaveDocument(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
