#include "tform1.h"

#include "codepage.h"
#include "documentfile.h"
#include "dospath.h"
#include "fileio.h"
#include "glyphs.h"
#include "interfacefont.h"
#include "printjob.h"
#include "registryeditor.h"
#include "startupfiles.h"
#include "syscolors.h"
#include "tabout.h"
#include "tdivider.h"
#include "tfinddialog.h"
#include "tfindreplace.h"
#include "tmemo.h"
#include "tmemoeditcontrol.h"
#include "tmpanel.h"
#include "tpanelmanager.h"
#include "tpgcaptionbar.h"
#include "ttransparentbutton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSessionManager>

namespace {

const QString kUntitled = QStringLiteral("Untitled");
const QString kStartupFallback = QStringLiteral("C:\\autoexec.bat");

} // namespace

TForm1::TForm1(Dialogs *dialogs, const QStringList &args, const CodePage &page, qint64 maxFileBytes,
    QWidget *parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_page(page)
    , m_args(args)
    , m_maxFileBytes(maxFileBytes < 0 ? FileIO::defaultMaxFileSize() : maxFileBytes)
    , FileName(kUntitled)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Bootpad"));
    setWindowIcon(QIcon(Glyphs::load(QStringLiteral("icon"))));
    setFont(InterfaceFont::make());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, SysColors::clBtnFace);
    setPalette(p);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_client = new QWidget(this);
    m_client->setGeometry(
        BorderWidth, BorderWidth + TPGCaptionBar::BandHeight, ClientWidth, ClientHeight);
    setFixedSize(
        ClientWidth + 2 * BorderWidth, ClientHeight + TPGCaptionBar::BandHeight + 2 * BorderWidth);
    move(282, 145);

    buildToolArea();
    buildEditor();
    buildMenus();
    buildCaptionBar();
    m_fontChoice = {Memo1->font(), Memo1->textColor()};

    FindReplace1 = new TFindReplace(TFindDialog::factory(m_dialogs, this), this);
    FindReplace1->setObjectName(QStringLiteral("FindReplace1"));
    FindReplace1->setOptions({frDown, frShowHelp});
    FindReplace1->setEditControl(new TMemoEditControl(Memo1));
    FindReplace1->setKeepText(true);

    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, &TForm1::onCommitDataRequest);
    }
    FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::buildToolArea()
{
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
    buildFirstRow();
    buildSecondRow();
}

TTransparentButton *TForm1::addGlyphButton(TMPanel *row, int x, const QString &glyph,
    const QString &hint, void (TForm1::*handler)(QObject *))
{
    auto *button = new TTransparentButton(row);
    button->setGeometry(x, 2, 21, 21);
    button->setGlyph(Glyphs::load(glyph));
    button->setHint(hint);
    connect(button, &TTransparentButton::clicked, this,
        [this, button, handler] { (this->*handler)(button); });
    return button;
}

TTransparentButton *TForm1::addCaptionButton(
    TMPanel *row, int x, const QString &caption, void (TForm1::*handler)(QObject *))
{
    auto *button = new TTransparentButton(row);
    button->setGeometry(x, 4, 81, 17);
    button->setFont(InterfaceFont::make(8.25, true));
    button->setFontColor(SysColors::clBlue);
    button->setCaption(caption);
    button->setHint(caption);
    connect(button, &TTransparentButton::clicked, this,
        [this, button, handler] { (this->*handler)(button); });
    return button;
}

TDivider *TForm1::addDivider(TMPanel *row, int x)
{
    auto *divider = new TDivider(row);
    divider->setGeometry(x, 2, 26, 21);
    return divider;
}

void TForm1::buildFirstRow()
{
    // In stacking order: a later control lies above an earlier one.
    btnOpen = addGlyphButton(
        MPanel1, 18, "open", QString::fromUtf8("Открыть \r\nфайл..."), &TForm1::btnOpenClick);
    Save1 = addGlyphButton(
        MPanel1, 39, "save", QString::fromUtf8("Сохранить \r\nизменения"), &TForm1::Save1Click);
    SaveAs1 = addGlyphButton(MPanel1, 60, "saveas", QString::fromUtf8("Сохранить\r\nфайл как..."),
        &TForm1::SaveAs1Click);
    TransparentButton1 = addGlyphButton(
        MPanel1, 102, "font", QString::fromUtf8("Шрифт..."), &TForm1::TransparentButton1Click);
    TransparentButton3 = addGlyphButton(
        MPanel1, 137, "undo", QString::fromUtf8("Отменить..."), &TForm1::TransparentButton3Click);
    btnFind = addGlyphButton(
        MPanel1, 235, "find", QString::fromUtf8("Найти..."), &TForm1::btnFindClick);
    btnReplase = addGlyphButton(
        MPanel1, 256, "replace", QString::fromUtf8("Заменить..."), &TForm1::btnReplaseClick);
    TransparentButton2 = addGlyphButton(
        MPanel1, 158, "cut", QString::fromUtf8("Вырезать"), &TForm1::TransparentButton2Click);
    TransparentButton4 = addGlyphButton(
        MPanel1, 179, "copy", QString::fromUtf8("Копировать"), &TForm1::TransparentButton4Click);
    TransparentButton5 = addGlyphButton(
        MPanel1, 200, "paste", QString::fromUtf8("Вставить"), &TForm1::TransparentButton5Click);
    Divider1 = addDivider(MPanel1, 117);
    Divider2 = addDivider(MPanel1, 215);
    TransparentButton6 = addGlyphButton(
        MPanel1, 81, "print", QString::fromUtf8("Печать"), &TForm1::TransparentButton6Click);
    TransparentButton7 = addGlyphButton(MPanel1, 380, "regedit",
        QString::fromUtf8("Запустить\r\nредактор\r\nРеестра"), &TForm1::TransparentButton7Click);
    const QList<QPair<QWidget *, const char *>> names = {
        {btnOpen, "btnOpen"},
        {Save1, "Save1"},
        {SaveAs1, "SaveAs1"},
        {TransparentButton1, "TransparentButton1"},
        {TransparentButton3, "TransparentButton3"},
        {btnFind, "btnFind"},
        {btnReplase, "btnReplase"},
        {TransparentButton2, "TransparentButton2"},
        {TransparentButton4, "TransparentButton4"},
        {TransparentButton5, "TransparentButton5"},
        {Divider1, "Divider1"},
        {Divider2, "Divider2"},
        {TransparentButton6, "TransparentButton6"},
        {TransparentButton7, "TransparentButton7"},
    };
    for (const auto &[widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
}

void TForm1::buildSecondRow()
{
    autoexec
        = addCaptionButton(MPanel2, 18, QStringLiteral("autoexec.bat"), &TForm1::autoexecClick);
    config = addCaptionButton(MPanel2, 97, QStringLiteral("config.sys"), &TForm1::configClick);
    system = addCaptionButton(MPanel2, 176, QStringLiteral("system.ini"), &TForm1::systemClick);
    win = addCaptionButton(MPanel2, 255, QStringLiteral("win.ini"), &TForm1::winClick);
    autoexec->setObjectName(QStringLiteral("autoexec"));
    config->setObjectName(QStringLiteral("config"));
    system->setObjectName(QStringLiteral("system"));
    win->setObjectName(QStringLiteral("win"));
}

void TForm1::buildEditor()
{
    Memo1 = new TMemo(m_page, m_client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(10, 51, 402, 277);
    Memo1->setText(QStringLiteral("\n"));
    Memo1->setModified(false);
    setFocusProxy(Memo1);
    Memo1->setFocus();
}

// ---- Start-up and the document ----

void TForm1::FormCreate(QObject *)
{
    if (m_args.isEmpty())
        return;
    const QString path = m_args.first();
    const QString host = DosPath::toHost(path);
    if (FileIO::canOpenForReading(host)) {
        LoadDocument(path);
        return;
    }
    if (FileIO::createNew(host)) {
        LoadDocument(path);
        return;
    }
    m_dialogs->showError(
        this, path + QString::fromUtf8("Не может быть открытым в данной программе"));
    LoadDocument(kStartupFallback);
}

void TForm1::LoadDocument(const QString &path)
{
    QByteArray bytes;
    const FileIO::ReadStatus status = FileIO::readAll(DosPath::toHost(path), m_maxFileBytes, bytes);
    if (status == FileIO::ReadStatus::CannotOpen) {
        m_dialogs->showError(this, QStringLiteral("Cannot open file %1").arg(path));
        return;
    }
    if (status == FileIO::ReadStatus::TooLarge) {
        m_dialogs->showError(this, QStringLiteral("Text exceeds memo capacity"));
        return;
    }
    bytes = DocumentFile::linesFromFile(std::move(bytes));
    if (!Memo1->hasBytes(bytes)) {
        if (!Memo1->setBytes(std::move(bytes))) {
            m_dialogs->showError(this, QStringLiteral("Text exceeds memo capacity"));
            return;
        }
        Memo1->setModified(false);
    }
    FileName = path;
    m_hasFile = true;
}

Dialogs::Answer TForm1::AskSaveChanges()
{
    return m_dialogs->askYesNoCancel(
        this, QString::fromUtf8("Сохранить изменения в %1?").arg(FileName));
}

bool TForm1::settleUnsavedChanges()
{
    if (!Memo1->modified())
        return true;
    switch (AskSaveChanges()) {
    case Dialogs::Answer::Cancel:
        return false;
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Yes:
        break;
    }
    return saveDocument();
}

void TForm1::btnOpenClick(QObject *)
{
    const QStringList filters = {
        QStringLiteral("In,iBat,Cfg.Inf,Sys (*.ini *.bat *.cfg *.inf *.sys)"),
        QStringLiteral("Pas,Asm,H (*.pas *.asm)"),
        QStringLiteral("All (*)"),
    };
    QString startDirectory;
    QString initialName = m_lastOpenName;
    if (!m_lastOpenName.isEmpty()) {
        const QFileInfo host(DosPath::toHost(m_lastOpenName));
        startDirectory = host.absolutePath();
        initialName = host.fileName();
    }
    const std::optional<QString> chosen
        = m_dialogs->openFileName(this, initialName, startDirectory, filters);
    if (!chosen)
        return;
    m_lastOpenName = *chosen;
    // Unsaved changes get the save question before another file replaces them.
    if (!settleUnsavedChanges())
        return;
    LoadDocument(*chosen);
}

void TForm1::N1Click(QObject *Sender)
{
    btnOpenClick(Sender);
}

bool TForm1::writeDocument()
{
    const std::unique_ptr<FileIO::Source> content = Memo1->fileSource();
    QString reason;
    if (!FileIO::writeFile(DosPath::toHost(FileName), *content, &reason)) {
        QString text = QStringLiteral("Cannot create file %1").arg(FileName);
        if (!reason.isEmpty())
            text += QLatin1Char('\n') + reason;
        m_dialogs->showError(this, text);
        return false;
    }
    Memo1->setModified(false);
    return true;
}

bool TForm1::saveDocument()
{
    if (!m_hasFile)
        return saveDocumentAs();
    return writeDocument();
}

bool TForm1::saveDocumentAs()
{
    QString startDirectory;
    QString initialName = FileName;
    if (m_hasFile) {
        const QFileInfo host(DosPath::toHost(FileName));
        startDirectory = host.absolutePath();
        initialName = host.fileName();
    }
    const std::optional<QString> chosen
        = m_dialogs->saveFileName(this, initialName, startDirectory);
    if (!chosen)
        return false;
    FileName = *chosen;
    m_hasFile = true;
    setWindowTitle(DosPath::fileNamePart(FileName));
    return writeDocument();
}

void TForm1::Save1Click(QObject *)
{
    saveDocument();
}

void TForm1::N11Click(QObject *Sender)
{
    Save1Click(Sender);
}

void TForm1::SaveAs1Click(QObject *)
{
    saveDocumentAs();
}

void TForm1::FormCloseQuery(QObject *, bool &CanClose)
{
    CanClose = settleUnsavedChanges();
}

void TForm1::closeEvent(QCloseEvent *e)
{
    bool canClose = true;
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
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TForm1::onCommitDataRequest(QSessionManager &manager)
{
    if (!Memo1->modified())
        return;
    if (!manager.allowsInteraction()) {
        manager.cancel();
        return;
    }
    bool canClose = true;
    FormCloseQuery(this, canClose);
    manager.release();
    if (!canClose)
        manager.cancel();
}

void TForm1::mu8Click(QObject *)
{
    close();
}

void TForm1::N13Click(QObject *)
{
    close();
}

// ---- Edit commands ----

void TForm1::TransparentButton3Click(QObject *)
{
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
    const std::optional<FontChoice> chosen = m_dialogs->chooseFont(this, m_fontChoice);
    if (!chosen)
        return;
    m_fontChoice = *chosen;
    Memo1->setFont(chosen->font);
    Memo1->setTextColor(chosen->color);
}

// ---- Start-up-file shortcuts ----

void TForm1::openStartupFile(const QString &path)
{
    if (!settleUnsavedChanges())
        return;
    LoadDocument(path);
}

void TForm1::openInWindowsDirectory(const QString &name)
{
    // Asked anew every time: the Windows directory is never kept.
    const QString directory = DosPath::windowsDirectory();
    if (directory.isEmpty()) {
        // Without it there is no file to load; a path formed from nothing would name
        // another file altogether.
        m_dialogs->showError(this, QStringLiteral("Cannot open file %1").arg(name));
        return;
    }
    openStartupFile(StartupFiles::inDirectory(directory, name));
}

void TForm1::autoexecClick(QObject *)
{
    openStartupFile(StartupFiles::AutoexecBat);
}

void TForm1::configClick(QObject *)
{
    openStartupFile(StartupFiles::ConfigSys);
}

void TForm1::systemClick(QObject *)
{
    openInWindowsDirectory(StartupFiles::SystemIni);
}

void TForm1::winClick(QObject *)
{
    openInWindowsDirectory(StartupFiles::WinIni);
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
    if (!m_printJob)
        m_printJob = new PrintJob(this);
    return m_printJob;
}

void TForm1::btnFindClick(QObject *)
{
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
    if (m_about)
        m_about->exec();
}
