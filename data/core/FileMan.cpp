#include "data/core/FileMan.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::size_t kHeaderSize = 8;         // marker, version, kind, N
constexpr std::size_t kEntrySize = 16;         // name offset, name length, data offset, data length
constexpr std::uint32_t kMaxNameLength = 1000; // a name of this length or more is refused
const QString kSessionDataEntry = QStringLiteral("SessionDataEntry");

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

bool FileMan::Serialize(QByteArray& out) const
{
    const std::size_t n = m_blocks.size();
    const std::size_t bodyStart = kHeaderSize + kEntrySize * n;
    ByteWriter header(bodyStart);
    ByteWriter body;
    header.u8(kMarker);
    header.u8(m_version);
    header.u16(std::uint16_t(m_kind));
    header.u32(std::uint32_t(n));
    for (const auto& block : m_blocks) {
        const QString& name = block->GetName();
        header.u32(std::uint32_t(bodyStart + body.size())); // name offset
        header.u32(std::uint32_t(name.size()));             // name length, characters = bytes
        for (QChar c : name)
            body.u8(std::uint8_t(c.unicode() & 0xFF)); // the low 8 bits of each UTF-16 unit
        const QByteArray& data = block->GetData();
        header.u32(std::uint32_t(bodyStart + body.size())); // data offset
        header.u32(std::uint32_t(data.size()));             // data length
        body.bytes(data);
    }
    out = header.take();
    out.append(body.data());
    return true;
}

void FileMan::SerializeTo(QByteArray* out) const
{
    if (out)
        Serialize(*out);
}

bool FileMan::Parse(const QByteArray& in)
{
    // Everything is read into locals first: a refused input leaves the container as it was.
    const ByteReader r(in);
    if (!r.has(0, kHeaderSize) || r.u8At(0) != kMarker)
        return false;
    const std::uint8_t version = r.u8At(1);
    const int kind = r.u16At(2);
    const std::int32_t count = std::int32_t(r.u32At(4)); // signed: zero or less means no blocks
    const std::size_t n = count > 0 ? std::size_t(count) : 0;
    if (n > (r.size() - kHeaderSize) / kEntrySize)
        return false; // the directory runs past the end

    const int codePage = GetLanguageCodePage();
    std::vector<std::unique_ptr<Block>> blocks;
    blocks.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t entry = kHeaderSize + kEntrySize * i;
        const std::uint32_t nameOffset = r.u32At(entry);
        const std::uint32_t nameLength = r.u32At(entry + 4);
        const std::uint32_t dataOffset = r.u32At(entry + 8);
        const std::uint32_t dataLength = r.u32At(entry + 12);
        if (nameLength >= kMaxNameLength || !r.has(nameOffset, nameLength) || !r.has(dataOffset, dataLength))
            return false;
        const auto nameBytes = r.sliceAt(nameOffset, nameLength);
        const QString name = CodePage::toUnicode(
            QByteArrayView(reinterpret_cast<const char*>(nameBytes.data()), qsizetype(nameBytes.size())),
            codePage);
        const auto data = r.sliceAt(dataOffset, dataLength);
        blocks.push_back(std::make_unique<Block>(
            name, QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()))));
    }

    m_version = version;
    m_kind = kind;
    m_blocks = std::move(blocks);
    return true;
}

bool FileMan::LoadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() <= 2)
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    return Parse(bytes);
}

bool FileMan::SaveFile(const QString& path) const
{
    QByteArray bytes;
    Serialize(bytes);
    // Written to a temporary file beside the target and renamed over it only when every byte is
    // written, so a failed save leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return false;
    }
    return file.commit();
}
