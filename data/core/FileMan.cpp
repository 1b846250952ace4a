#include "data/core/FileMan.h"

#include <stdexcept>

#include <QFile>

#include "data/core/ContainerView.h"
#include "platform/CodePage.h"
#include "platform/ReadableFile.h"
#include "tables/Translation.h"

namespace {

const QString kSessionDataEntry = QStringLiteral("SessionDataEntry");

// A name of printable ASCII bytes (0x20-0x7E), as every block name this system writes is: every
// supported code page reads those bytes as themselves (FileManTest holds each page to it), so such a
// name is widened directly instead of through a code-page conversion (which costs a converter opened
// once per thread, and every log-parse worker is a new thread).
bool IsPrintableAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

FileMan::~FileMan() = default;

void FileMan::AddBlock(const QString& name, const QByteArray& bytes)
{
    m_blocks.push_back(std::make_unique<Block>(name, bytes));
}

Block* FileMan::FindBlock(const QString& name, int occurrence) const
{
    if (occurrence < 0)
        return nullptr;
    if (name == kSessionDataEntry && occurrence != 0) {
        // The session data entries follow the first "SessionDataEntry" block: occurrence n is the
        // block n places after it, whatever its name.
        for (std::size_t i = 0; i < m_blocks.size(); ++i) {
            if (m_blocks[i]->GetName() == name) {
                const std::size_t at = i + std::size_t(occurrence);
                return at < m_blocks.size() ? m_blocks[at].get() : nullptr;
            }
        }
        return nullptr;
    }
    int seen = 0;
    for (const auto& block : m_blocks) {
        if (block->GetName() == name) {
            if (seen == occurrence)
                return block.get();
            ++seen;
        }
    }
    return nullptr;
}

QByteArray* FileMan::FindBlockData(const QString& name, int occurrence) const
{
    Block* block = FindBlock(name, occurrence);
    return block ? &block->GetData() : nullptr;
}

int FileMan::CountBlocks(const QString& name) const
{
    int count = 0;
    for (const auto& block : m_blocks)
        if (block->GetName() == name)
            ++count;
    return count;
}

Block* FileMan::GetBlockAt(int index) const
{
    if (index < 0 || std::size_t(index) >= m_blocks.size())
        throw std::invalid_argument("block index " + std::to_string(index) + " outside a container of " +
                                    std::to_string(m_blocks.size()) + " blocks");
    return m_blocks[std::size_t(index)].get();
}

void FileMan::RemoveBlock(const QString& name)
{
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if ((*it)->GetName() == name) {
            m_blocks.erase(it);
            return;
        }
    }
}

void FileMan::RemoveAllBlocks()
{
    m_blocks.clear();
}

ContainerWriter FileMan::Writer() const
{
    ContainerWriter writer(m_version, m_kind);
    for (const auto& block : m_blocks)
        writer.AddBlock(block->GetName(), block->GetData()); // shared, not copied
    return writer;
}

bool FileMan::Serialize(QByteArray& out) const
{
    return Writer().Write(out);
}

void FileMan::SerializeTo(QByteArray* out) const
{
    if (out)
        Serialize(*out);
}

bool FileMan::Parse(const QByteArray& in)
{
    return ParseBlocks(in, false);
}

bool FileMan::ParseBorrowing(const QByteArray& in)
{
    return ParseBlocks(in, true);
}

bool FileMan::ParseBlocks(const QByteArray& in, bool borrow)
{
    // The view makes every check first: a refused input leaves the container as it was.
    ContainerView view;
    if (!view.Parse(in))
        return false;
    const int codePage = GetLanguageCodePage();
    std::vector<std::unique_ptr<Block>> blocks;
    blocks.reserve(std::size_t(view.GetBlockCount()));
    for (const ContainerView::Entry& e : view.Entries()) {
        QString name =
            IsPrintableAscii(e.name) ? QString::fromLatin1(e.name) : CodePage::toUnicode(e.name, codePage);
        blocks.push_back(std::make_unique<Block>(std::move(name), borrow ? ContainerView::Borrow(e.data)
                                                                         : e.data.toByteArray()));
    }
    m_version = view.GetVersion();
    m_kind = view.GetKind();
    m_blocks = std::move(blocks);
    return true;
}

bool FileMan::LoadFile(const QString& path)
{
    QFile file(path);
    if (!OpenReadableFile(file))
        return false;
    if (file.size() <= 2)
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    return Parse(bytes);
}

bool FileMan::SaveFile(const QString& path, QString* why) const
{
    return Writer().SaveFile(path, why);
}
