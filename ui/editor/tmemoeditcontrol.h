#pragma once

#include "core/find/findeditcontrol.h"

#include <QObject>

class TMemo;

// Makes a TMemo the edit control of the find-and-replace component. It lives as a child
// of the memo, so the memo's destruction sends the component its removal notice.
class TMemoEditControl : public QObject, public FindEditControl, public FindByteAccess {
    Q_OBJECT

public:
    explicit TMemoEditControl(TMemo *memo);

    const CodePage &codePage() const override;
    QString text() const override;
    int textLength() const override;
    QString textRange(int start, int length) const override;
    int selStart() const override;
    int selLength() const override;
    void setSelStart(int start) override;
    void setSelLength(int length) override;
    QString selText() const override;
    void replaceSel(const QString &text) override;
    void replaceRanges(const QList<QPair<int, int>> &ranges, const QStringList &texts) override;
    void setFocus() override;
    void scrollCaret() override;
    FindByteAccess *byteAccess() override { return this; }

    QByteArrayView textBytes() override;
    QByteArray bytesFor(const QString &text) const override;
    void replaceByteRanges(
        std::span<const TextBuffer::Range> ranges, const TextBuffer::TextOf &textOf) override;

private:
    TMemo *m_memo;
};
