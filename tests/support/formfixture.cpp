// SPDX-License-Identifier: GPL-3.0-or-later
#include "formfixture.h"

#include "core/text/codepage.h"
#include "core/text/localepages.h"
#include "formcontrol.h"
#include "tform1.h"
#include "tmemo.h"

#include <QTest>

FormFixture::FormFixture() = default;
FormFixture::~FormFixture() = default;

TForm1 *FormFixture::make(const QStringList &args, int codePage)
{
    return make(args, LocalePages(CodePage::get(codePage)));
}

TForm1 *FormFixture::make(const QStringList &args, const LocalePages &pages)
{
    // The old window is destroyed before the new one is built, so the two never exist at once
    // around the same dialogs and prefix.
    m_form.reset();
    // The window asks the fixture's scripted dialogs instead of showing real ones.
    m_form = std::make_unique<TForm1>(&m_dialogs, args, pages);
    return m_form.get();
}

TMemo *FormFixture::memo() const
{
    return control<TMemo>(m_form.get(), "Memo1");
}

void FormFixture::type(const QString &text)
{
    // The window is shown and the editor focused first, so the typed keys reach a visible, focused
    // editor.
    m_form->show();
    memo()->setFocus();
    QTest::keyClicks(memo(), text);
}
