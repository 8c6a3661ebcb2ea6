// SPDX-License-Identifier: GPL-3.0-or-later
// A bare Qt window that reads a file and draws its first lines in the editor's font, reporting
// ready as soon as it has painted them: the start-up floor for the editor with a small file.
#include "startupready.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QWidget>

namespace {

class Lines : public QWidget {
public:
    explicit Lines(const QStringList &lines)
        : m_lines(lines)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int height = fontMetrics().height();
        for (qsizetype i = 0; i < m_lines.size() && i * height < this->height(); ++i)
            painter.drawText(4, 2 + int(i) * height + fontMetrics().ascent(), m_lines[i]);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { Bench::reportReadyAndQuit(); },
            Qt::QueuedConnection);
    }

private:
    QStringList m_lines;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    Lines window(lines);
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPointSizeF(8.25);
    window.setFont(font);
    window.resize(413, 328);
    window.show();
    return app.exec();
}
