// SPDX-License-Identifier: GPL-3.0-or-later
#include "tform1.h"

#include "core/document/document.h"
#include "core/document/registryeditor.h"
#include "core/document/startupfiles.h"
#include "core/find/tfindreplace.h"
#include "dialogsdocumentwindow.h"
#include "errortexts.h"
#include "glyphs.h"
#include "interfacefont.h"
#include "printjob.h"
#include "syscolors.h"
#include "tabout.h"
#include "tdivider.h"
#include "tfinddialog.h"
#include "tmemo.h"
#include "tmpanel.h"
#include "tpanelmanager.h"
#include "tpgcaptionbar.h"
#include "ttransparentbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QSessionManager>

#include <span>

namespace {

using Handler = void (TForm1::*)(QObject *);

// A control of a tool row: a glyph button (glyph and hint), a caption button (caption
// only, which is also its hint) or, with no handler, a divider.
struct ToolControl {
    // The object name, read as Latin-1 and set on the widget whatever its kind.
    const char *name;
    // Left edge within the row. The top and size come from the kind: glyph buttons sit at y 2 and
    // are 21 by 21, caption buttons at y 4 and 81 by 17, dividers at y 2 and 26 by 21.
    int x;
    // Name handed to Glyphs::load. When a handler is set, null makes a caption button instead.
    const char *glyph;
    const char *text; // UTF-8: the hint of a glyph button, the caption of a caption button
    // Called with the clicked button as its argument. Null makes a divider, and then only name and
    // x are read.
    Handler handler;
};

// The first tool row in stacking order: a later control lies above an earlier one.
const ToolControl kFirstRow[] = {
    {"btnOpen", 18, "open", "Открыть \r\nфайл...", &TForm1::btnOpenClick},
    {"Save1", 39, "save", "Сохранить \r\nизменения", &TForm1::Save1Click},
    {"SaveAs1", 60, "saveas", "Сохранить\r\nфайл как...", &TForm1::SaveAs1Click},
    {"TransparentButton1", 102, "font", "Шрифт...", &TForm1::TransparentButton1Click},
    {"TransparentButton3", 137, "undo", "Отменить...", &TForm1::TransparentButton3Click},
    {"btnFind", 235, "find", "Найти...", &TForm1::btnFindClick},
    // "btnReplase" (and its handler btnReplaseClick) is the button's name as the window
    // has always had it, misspelt; kept on purpose, since tests and tools find the
    // control by it. Not a typo to fix.
    {"btnReplase", 256, "replace", "Заменить...", &TForm1::btnReplaseClick},
    {"TransparentButton2", 158, "cut", "Вырезать", &TForm1::TransparentButton2Click},
    {"TransparentButton4", 179, "copy", "Копировать", &TForm1::TransparentButton4Click},
    {"TransparentButton5", 200, "paste", "Вставить", &TForm1::TransparentButton5Click},
    {"Divider1", 117, nullptr, nullptr, nullptr},
    {"Divider2", 215, nullptr, nullptr, nullptr},
    {"TransparentButton6", 81, "print", "Печать", &TForm1::TransparentButton6Click},
    {"TransparentButton7", 380, "regedit", "Запустить\r\nредактор\r\nРеестра",
        &TForm1::TransparentButton7Click},
};

// The second tool row: caption buttons.
const ToolControl kSecondRow[] = {
    {"autoexec", 18, nullptr, "autoexec.bat", &TForm1::autoexecClick},
    {"config", 97, nullptr, "config.sys", &TForm1::configClick},
    {"system", 176, nullptr, "system.ini", &TForm1::systemClick},
    {"win", 255, nullptr, "win.ini", &TForm1::winClick},
};

// The button becomes a child of row, and its click calls the table's handler: a click on btnFind
// ends in form->btnFindClick(button).
void addGlyphButton(TForm1 *form, TMPanel *row, const ToolControl &control)
{
    auto *button = new TTransparentButton(row);
    button->setObjectName(QString::fromLatin1(control.name));
    button->setGeometry(control.x, 2, 21, 21);
    button->setGlyph(Glyphs::load(QString::fromLatin1(control.glyph)));
    button->setHint(QString::fromUtf8(control.text));
    const Handler handler = control.handler;
    QObject::connect(button, &TTransparentButton::clicked, form,
        [form, button, handler] { (form->*handler)(button); });
}

// Like a glyph button but with no glyph. The UTF-8 text is both the caption and the hint, drawn in
// blue.
void addCaptionButton(TForm1 *form, TMPanel *row, const ToolControl &control)
{
    auto *button = new TTransparentButton(row);
    button->setObjectName(QString::fromLatin1(control.name));
    button->setGeometry(control.x, 4, 81, 17);
    button->setFont(InterfaceFont::make(8.25, true));
    button->setFontColor(SysColors::clBlue);
    button->setCaption(QString::fromUtf8(control.text));
    button->setHint(QString::fromUtf8(control.text));
    const Handler handler = control.handler;
    QObject::connect(button, &TTransparentButton::clicked, form,
        [form, button, handler] { (form->*handler)(button); });
}

// Controls are created in table order, which is their stacking order. Divider1 (x 117, 26 wide)
// comes after TransparentButton3 (x 137), so it lies above that button where they overlap. The
// kind is chosen by the handler first, then by the glyph.
void addToolControls(TForm1 *form, TMPanel *row, std::span<const ToolControl> controls)
{
    for (const ToolControl &control : controls) {
        if (!control.handler) {
            auto *divider = new TDivider(row);
            divider->setObjectName(QString::fromLatin1(control.name));
            divider->setGeometry(control.x, 2, 26, 21);
        } else if (control.glyph) {
            addGlyphButton(form, row, control);
        } else {
            addCaptionButton(form, row, control);
        }
    }
}

} // namespace

// The build steps feed one another. buildFrame makes m_client, the parent of the tool area and the
// editor. buildEditor makes m_text and Memo1, which buildDocument, the menus and the find dialog
// use. buildMenus makes the caption menu that buildCaptionBar hangs on its glyph.
TForm1::TForm1(Dialogs *dialogs, const QStringList &args, const LocalePages &pages,
    qint64 maxFileBytes, QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_pages(pages)
    , m_args(args)
{
    // A large start-up file is read while the window is built.
    m_readAhead = Document::readAheadFor(args, maxFileBytes, Document::ReadAheadMinBytes);
    buildFrame();
    buildToolArea();
    buildEditor();
    buildDocument(maxFileBytes);
    buildMenus();
    buildCaptionBar();
    buildFindReplace();
    // commitDataRequest belongs to QGuiApplication, so under a plain QCoreApplication the session
    // hook is skipped.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, &TForm1::onCommitDataRequest);
    }
    // Runs last, once the document, editor and menus exist, and hands the command-line arguments
    // to the document's start-up.
    FormCreate(this);
}

// Defined here, where the types owned by the unique_ptr members are complete, as deleting them
// needs their full types.
TForm1::~TForm1() = default;

// The borderless window: a 1-pixel border, the caption band and the client area below it.
void TForm1::buildFrame()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Bootpad"));
    setWindowIcon(QIcon(Glyphs::load(QStringLiteral("icon"))));
    setFont(InterfaceFont::make());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, SysColors::clBtnFace);
    setPalette(p);

    // With the platform's frame gone, the outer size is the client plus the band and the border
    // drawn by paintEvent: 413 + 2 wide and 328 + BandHeight + 2 high.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_client = new QWidget(this);
    m_client->setGeometry(
        BorderWidth, BorderWidth + TPGCaptionBar::BandHeight, ClientWidth, ClientHeight);
    setFixedSize(
        ClientWidth + 2 * BorderWidth, ClientHeight + TPGCaptionBar::BandHeight + 2 * BorderWidth);
    move(282, 145);
}

void TForm1::buildFindReplace()
{
    // Needs Memo1, so it runs after buildEditor; the find dialog's factory is given the window's
    // dialogs.
    FindReplace1 = new TFindReplace(TFindDialog::factory(m_dialogs, this), this);
    FindReplace1->setObjectName(QStringLiteral("FindReplace1"));
    FindReplace1->setOptions({frDown, frShowHelp});
    FindReplace1->setEditControl(Memo1);
    FindReplace1->setKeepText(true);
}

void TForm1::buildToolArea()
{
    // The manager spans the client width and is 51 high, exactly where Memo1 begins.
    PanelManager1 = new TPanelManager(m_client);
    PanelManager1->setObjectName(QStringLiteral("PanelManager1"));
    PanelManager1->setGeometry(0, 0, ClientWidth, 51);
    MPanel1 = new TMPanel(TMPanel::Bevel::Outer);
    MPanel1->setObjectName(QStringLiteral("MPanel1"));
    MPanel1->resize(403, 25);
    MPanel2 = new TMPanel(TMPanel::Bevel::Inner);
    MPanel2->setObjectName(QStringLiteral("MPanel2"));
    MPanel2->resize(403, 25);
    PanelManager1->addRow(MPanel1);
    PanelManager1->addRow(MPanel2);
    addToolControls(this, MPanel1, kFirstRow);
    addToolControls(this, MPanel2, kSecondRow);
}

void TForm1::buildEditor()
{
    // The text starts with the code page m_pages gives an untitled file.
    m_text = new TextDocument(m_pages.forFile(Document::Untitled), this);
    Memo1 = new TMemo(*m_text, m_client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The editor fills the rest of the client area: 51 + 277 = 328, the client height, and 10 +
    // 402 = 412 of its 413 width.
    Memo1->setGeometry(10, 51, 402, 277);
    // Starts with one line break, then clears the modified flag so this text does not count as an
    // edit.
    Memo1->setText(QStringLiteral("\n"));
    Memo1->setModified(false);
    // A paste, a Replace All or a key the text cannot take is said, as a load is.
    connect(m_text, &TextDocument::editRefused, this, [this] {
        m_dialogs->showError(this, ErrorTexts::message(FileError::of(FileError::Kind::TooLarge)));
    });
    setFocusProxy(Memo1);
    Memo1->setFocus();
    // The Font dialog first offers the editor's own font.
    m_fontChoice = {Memo1->font(), Memo1->textColor()};
}

void TForm1::buildDocument(qint64 maxFileBytes)
{
    // m_documentWindow is handed to the Document, so it is made first; being declared before
    // m_document, it is also destroyed after it.
    m_documentWindow = std::make_unique<DialogsDocumentWindow>(m_dialogs, this);
    m_document = std::make_unique<Document>(*m_text, *m_documentWindow, maxFileBytes);
    m_document->setLocalePages(m_pages);
    // The read-ahead begun in the constructor moves into the document, leaving m_readAhead empty.
    m_document->setReadAhead(std::move(m_readAhead));
}

QString TForm1::fileName() const
{
    return m_document->fileName();
}

// ---- Start-up and the document ----

void TForm1::FormCreate(QObject *)
{
    m_document->startUp(m_args);
}

void TForm1::btnOpenClick(QObject *)
{
    m_document->open();
}

void TForm1::N1Click(QObject *Sender)
{
    // Menu entries reuse the tool buttons' handlers and pass their own sender on.
    btnOpenClick(Sender);
}

void TForm1::Save1Click(QObject *)
{
    m_document->save();
}

void TForm1::N11Click(QObject *Sender)
{
    Save1Click(Sender);
}

void TForm1::SaveAs1Click(QObject *)
{
    m_document->saveAs();
}

void TForm1::FormCloseQuery(QObject *, bool &CanClose)
{
    // CanClose is overwritten, not combined with what the caller put in it.
    CanClose = m_document->mayClose();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    bool canClose = true;
    // A refusal from the document leaves the window open by ignoring the event.
    FormCloseQuery(this, canClose);
    if (!canClose) {
        e->ignore();
        return;
    }
    e->accept();
    // The main window's closing ends the program, whatever other windows are open.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(SysColors::clBlack);
    // The rectangle is shrunk by one on the right and bottom because a 1-pixel pen's outline
    // covers width + 1 pixels, so in a 415-wide window it runs from x 0 to x 414.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TForm1::onCommitDataRequest(QSessionManager &manager)
{
    bool interacting = false;
    // The lambda asks the session manager for interaction only when the document calls it.
    // Interaction that was granted is released after the document answers, and the session end is
    // cancelled if the document refuses it.
    const bool mayEnd = m_document->allowsSessionEnd([&] {
        interacting = manager.allowsInteraction();
        return interacting;
    });
    if (interacting)
        manager.release();
    if (!mayEnd)
        manager.cancel();
}

void TForm1::mu8Click(QObject *)
{
    // close() goes through closeEvent, so the document's mayClose still decides.
    close();
}

void TForm1::N13Click(QObject *)
{
    close();
}

// ---- Edit commands ----

void TForm1::TransparentButton3Click(QObject *)
{
    // The tool button and the context menu's entry call the same editor method.
    Memo1->undoLast();
}

void TForm1::N10Click(QObject *Sender)
{
    TransparentButton3Click(Sender);
}

void TForm1::TransparentButton2Click(QObject *)
{
    Memo1->cut();
}

void TForm1::CutClipClick(QObject *)
{
    Memo1->cut();
}

void TForm1::TransparentButton4Click(QObject *)
{
    Memo1->copy();
}

void TForm1::CopyClipClick(QObject *)
{
    Memo1->copy();
}

void TForm1::TransparentButton5Click(QObject *)
{
    Memo1->paste();
}

void TForm1::PasteClipClick(QObject *)
{
    Memo1->paste();
}

void TForm1::TransparentButton1Click(QObject *)
{
    // The dialog opens with the last choice. On cancel nothing changes; otherwise the choice is
    // kept for next time and applied to the editor.
    const std::optional<FontChoice> chosen = m_dialogs->chooseFont(this, m_fontChoice);
    if (!chosen)
        return;
    m_fontChoice = *chosen;
    Memo1->setFont(chosen->font);
    Memo1->setTextColor(chosen->color);
}

// ---- Start-up-file shortcuts ----

void TForm1::autoexecClick(QObject *)
{
    // autoexec.bat and config.sys go through loadShortcut, while system.ini and win.ini below use
    // the Windows-directory variant.
    m_document->loadShortcut(StartupFiles::AutoexecBat);
}

void TForm1::configClick(QObject *)
{
    m_document->loadShortcut(StartupFiles::ConfigSys);
}

void TForm1::systemClick(QObject *)
{
    m_document->loadShortcutInWindowsDirectory(StartupFiles::SystemIni);
}

void TForm1::winClick(QObject *)
{
    m_document->loadShortcutInWindowsDirectory(StartupFiles::WinIni);
}

void TForm1::TransparentButton7Click(QObject *)
{
    if (!RegistryEditor::launch())
        m_dialogs->showError(this, QString::fromUtf8("Файл \"Regedit.exe\" не найден\""));
}

// ---- Printing, find and replace, About ----

void TForm1::TransparentButton6Click(QObject *)
{
    printJob()->run(this, *m_dialogs, Memo1);
}

PrintJob *TForm1::printJob()
{
    // Created on first use with the window as its QObject parent, which deletes it.
    if (!m_printJob)
        m_printJob = new PrintJob(this);
    return m_printJob;
}

void TForm1::btnFindClick(QObject *)
{
    // Dialogs are switched on before each Find or Replace. FindNext below leaves that setting as
    // it is.
    FindReplace1->setShowDialogs(true);
    FindReplace1->Find();
}

void TForm1::btnReplaseClick(QObject *)
{
    FindReplace1->setShowDialogs(true);
    FindReplace1->Replace();
}

void TForm1::N6Click(QObject *)
{
    FindReplace1->FindNext();
}

void TForm1::mu7Click(QObject *)
{
    // Nothing happens until setAbout has supplied a box; exec shows it modally.
    if (m_about)
        m_about->exec();
}
