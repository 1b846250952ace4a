#pragma once
// One named block of a named-block container (`FileMan`): a name and a run of bytes. The container
// owns its blocks; see FileMan.h for the byte form.

#include <QByteArray>
#include <QString>

class Block
{
public:
    Block() = default;
    Block(QString name, QByteArray data) : m_name(std::move(name)), m_data(std::move(data)) {}
    virtual ~Block() = default;

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    const QByteArray& GetData() const { return m_data; }
    QByteArray& GetData() { return m_data; }
    void SetData(const QByteArray& data) { m_data = data; }

private:
    QString m_name;    // stored one byte per character (the low 8 bits of each UTF-16 unit)
    QByteArray m_data; // the block's bytes, meaning given by whoever reads the block
};
