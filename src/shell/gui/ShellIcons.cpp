#include "shell/gui/ShellIcons.h"
#include "ProgramIconSvg.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Drawn on a 64 by 64 grid. Kept here rather than in a resource file so that
// the library carries its pictures without a resource compiler step; the
// program's own comes from the file the desktop's icons are made of.
const QHash<QString, QByteArray> &pictures()
{
    static const QHash<QString, QByteArray> svgs = {
        {QStringLiteral("korvalis"), QByteArray(kProgramIconSvg)},
        {QStringLiteral("retrieve"), R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <rect x="6" y="6" width="26" height="40" rx="5" fill="#5b6670"/>
  <rect x="10" y="11" width="18" height="12" rx="2" fill="#b9e0a5"/>
  <path d="M11 19 L15 15 L19 18 L24 13" stroke="#2d6a1f" stroke-width="1.8" fill="none"/>
  <circle cx="14" cy="31" r="2.5" fill="#d9dee2"/><circle cx="24" cy="31" r="2.5" fill="#d9dee2"/>
  <circle cx="14" cy="39" r="2.5" fill="#d9dee2"/><circle cx="24" cy="39" r="2.5" fill="#d9dee2"/>
  <path d="M19 46 C19 54 30 56 36 50" stroke="#5b6670" stroke-width="3" fill="none"/>
  <rect x="34" y="40" width="26" height="18" rx="3" fill="#e9eef3" stroke="#5b6670" stroke-width="2"/>
  <path d="M47 10 L47 32" stroke="#2f6ea8" stroke-width="6" stroke-linecap="round"/>
  <path d="M38 25 L47 35 L56 25" stroke="#2f6ea8" stroke-width="6" stroke-linecap="round"
        stroke-linejoin="round" fill="none"/>
</svg>)svg"},
        {QStringLiteral("analyze"), R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <rect x="4" y="6" width="56" height="50" rx="4" fill="#ffffff" stroke="#5b6670" stroke-width="2"/>
  <path d="M12 20 L54 20 M12 34 L54 34" stroke="#d6dde4" stroke-width="1.5"/>
  <path d="M12 12 L12 48 L54 48" stroke="#5b6670" stroke-width="2.5" fill="none"/>
  <path d="M15 15 L21 16 L26 21 L30 24 L31 30 L36 33 L42 38 L47 41 L53 44" stroke="#2f6ea8" stroke-width="4.5"
        stroke-linejoin="round" stroke-linecap="round" fill="none"/>
  <circle cx="26" cy="21" r="4" fill="#f08a2c" stroke="#ffffff" stroke-width="1.5"/>
  <circle cx="47" cy="41" r="4" fill="#f08a2c" stroke="#ffffff" stroke-width="1.5"/>
</svg>)svg"},
        {QStringLiteral("exit"), R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <path d="M10 6 L38 6 L38 58 L10 58 Z" fill="#e9eef3" stroke="#5b6670" stroke-width="3"/>
  <path d="M10 6 L30 12 L30 62 L10 58 Z" fill="#8a6a4c"/>
  <circle cx="26" cy="36" r="2.2" fill="#f2d27a"/>
  <path d="M36 32 L58 32" stroke="#c0392b" stroke-width="6" stroke-linecap="round"/>
  <path d="M49 22 L59 32 L49 42" stroke="#c0392b" stroke-width="6" stroke-linecap="round"
        stroke-linejoin="round" fill="none"/>
</svg>)svg"},
    };
    return svgs;
}

} // namespace

QPixmap shellPixmap(const QString &name, int size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(pictures().value(name));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QIcon shellIcon(const QString &name)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(shellPixmap(name, size));
    return icon;
}
