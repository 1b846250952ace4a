#pragma once
// The parameter blocks of a 5400 or K7/Tlm/NX download decoded once for all the sessions of one worker
// run: every session of a log memory reads the same "PARAMS" blocks, so a parser keeps what it decoded
// with the bytes it decoded it from, and decodes again only when those bytes differ.
//
// The texts of the blocks are decoded in the user-interface language's code page of the first session
// that decodes them; a language changed while a run parses takes effect at the next run.
// Threads: owned by one worker run (or one byte-form parse) and used by its thread only.

#include <any>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/core/FileMan.h"

class FlashUnitCache
{
public:
    // The bytes of the named blocks (name, occurrence) of `params`, in the order given; a missing block
    // gives an empty array (it decodes as one of the wrong size does). The arrays borrow the bytes.
    using Key = std::vector<QByteArray>;
    static Key BlockBytes(const FileMan& params, std::initializer_list<std::pair<QString, int>> blocks)
    {
        Key key;
        key.reserve(blocks.size());
        for (const auto& [name, occurrence] : blocks) {
            const QByteArray* bytes = params.FindBlockData(name, occurrence);
            key.push_back(bytes ? *bytes : QByteArray());
        }
        return key;
    }

    // The unit that `decode` gives for the blocks in `key`: the one kept when it was decoded from the
    // same bytes, else decoded now from a copy of the bytes, kept with them in place of the one before.
    // `decode` is called with the copy (same order as `key`) and returns the Unit.
    template <class Unit, class Decode> const Unit& Get(const Key& key, Decode decode)
    {
        if (const Unit* kept = std::any_cast<Unit>(&m_unit); kept && key == m_key)
            return *kept;
        m_unit.reset();
        m_key.clear();
        for (const QByteArray& bytes : key)
            m_key.push_back(QByteArray(bytes.constData(), bytes.size())); // owned: the borrowed bytes go
        return m_unit.emplace<Unit>(decode(std::as_const(m_key)));
    }

private:
    Key m_key;
    std::any m_unit;
};
