#include "controls/ProgramStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace {

// A standard icon of a style, asked of the style (with the option and widget it was asked for) the
// first time it is drawn or measured.
class DeferredStandardIcon : public QIconEngine
{
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option,
                         const QWidget* widget)
        : m_style(const_cast<QStyle*>(style)), m_which(which), m_hasOption(option != nullptr),
          m_widget(const_cast<QWidget*>(widget))
    {
        if (option) {
            m_option = *option;
            m_option.styleObject = nullptr; // the asker's, which may be gone when the icon is read
        }
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    bool isNull() override { return icon().isNull(); }

    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }

    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon()
    {
        if (!m_read) {
            m_read = true;
            if (m_style)
                m_icon = m_style->standardIcon(m_which, m_hasOption ? &m_option : nullptr, m_widget.data());
        }
        return m_icon;
    }

    QPointer<QStyle> m_style; // the base style, owned by the program's style
    QStyle::StandardPixmap m_which;
    QStyleOption m_option; // a copy: the asker's option lived only for its call
    bool m_hasOption;
    QPointer<QWidget> m_widget; // the asker, not owned
    bool m_read = false;
    QIcon m_icon;
};

} // namespace

ProgramStyle::ProgramStyle(QStyle* base) : QProxyStyle(base) {}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon, option, widget));
}
