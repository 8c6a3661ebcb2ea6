#pragma once

#include "dialogs.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class CodePage;
class PrintJob;
class TDivider;
class TFindReplace;
class TMemo;
class TMPanel;
class TPanelManager;
class TTransparentButton;
class QSessionManager;
class TAbout;
class TitaGlyphs;
class TitaOfficePopupMenu;
class TPGCaptionBar;
class TPGCaptionBarGlyph;
class TPGCaptionBarRollupButton;
class TPGCaptionBarSystemButton;

// The main window: the tool rows, the editor and every command the user can give.
// Handlers take the control that raised the event, as the command table binds them.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 413;
    static constexpr int ClientHeight = 328;
    // The window has no title bar of the platform's: a 1-pixel border and the caption band.
    static constexpr int BorderWidth = 1;

    // dialogs answers every modal question; args are the command-line arguments after
    // the program's name. maxFileBytes limits the files that are loaded.
    TForm1(Dialogs *dialogs, const QStringList &args, const CodePage &page,
        qint64 maxFileBytes = -1, QWidget *parent = nullptr);
    ~TForm1() override;

    QString fileName() const { return FileName; }
    bool hasFile() const { return m_hasFile; }
    Dialogs *dialogs() const { return m_dialogs; }
    QWidget *clientArea() const { return m_client; }
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }
    // The print command's printer and job, kept for the window's whole life.
    PrintJob *printJob();
    // The About box the About command shows; the application creates it after the window.
    void setAbout(TAbout *about) { m_about = about; }

    // Controls, named as on the window.
    TPanelManager *PanelManager1 = nullptr;
    TMPanel *MPanel1 = nullptr;
    TMPanel *MPanel2 = nullptr;
    TMemo *Memo1 = nullptr;
    TTransparentButton *btnOpen = nullptr;
    TTransparentButton *Save1 = nullptr;
    TTransparentButton *SaveAs1 = nullptr;
    TTransparentButton *TransparentButton1 = nullptr;
    TTransparentButton *TransparentButton3 = nullptr;
    TTransparentButton *btnFind = nullptr;
    TTransparentButton *btnReplase = nullptr;
    TTransparentButton *TransparentButton2 = nullptr;
    TTransparentButton *TransparentButton4 = nullptr;
    TTransparentButton *TransparentButton5 = nullptr;
    TDivider *Divider1 = nullptr;
    TDivider *Divider2 = nullptr;
    TTransparentButton *TransparentButton6 = nullptr;
    TTransparentButton *TransparentButton7 = nullptr;
    TTransparentButton *autoexec = nullptr;
    TTransparentButton *config = nullptr;
    TTransparentButton *system = nullptr;
    TTransparentButton *win = nullptr;
    TFindReplace *FindReplace1 = nullptr;
    TitaGlyphs *MenuGlyphs = nullptr;
    TitaOfficePopupMenu *itaOfficePopupMenu1 = nullptr;
    TitaOfficePopupMenu *itaOfficePopupMenu2 = nullptr;
    TPGCaptionBar *PGCaptionBar1 = nullptr;
    TPGCaptionBarSystemButton *PGCaptionBarSystemButton2 = nullptr;
    TPGCaptionBarRollupButton *PGCaptionBarRollupButton1 = nullptr;
    TPGCaptionBarGlyph *PGCaptionBarGlyph1 = nullptr;

public Q_SLOTS:
    void FormCreate(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);
    void btnOpenClick(QObject *Sender);
    void N1Click(QObject *Sender);
    void Save1Click(QObject *Sender);
    void N11Click(QObject *Sender);
    void SaveAs1Click(QObject *Sender);
    void mu8Click(QObject *Sender);
    void N13Click(QObject *Sender);
    void TransparentButton1Click(QObject *Sender);
    void TransparentButton3Click(QObject *Sender);
    void N10Click(QObject *Sender);
    void TransparentButton2Click(QObject *Sender);
    void CutClipClick(QObject *Sender);
    void TransparentButton4Click(QObject *Sender);
    void CopyClipClick(QObject *Sender);
    void TransparentButton5Click(QObject *Sender);
    void PasteClipClick(QObject *Sender);
    void TransparentButton6Click(QObject *Sender);
    void TransparentButton7Click(QObject *Sender);
    void btnFindClick(QObject *Sender);
    void btnReplaseClick(QObject *Sender);
    void N6Click(QObject *Sender);
    void mu7Click(QObject *Sender);
    void autoexecClick(QObject *Sender);
    void configClick(QObject *Sender);
    void systemClick(QObject *Sender);
    void winClick(QObject *Sender);

public:
    void LoadDocument(const QString &path);
    Dialogs::Answer AskSaveChanges();

protected:
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void buildToolArea();
    void buildFirstRow();
    void buildSecondRow();
    void buildEditor();
    TTransparentButton *addGlyphButton(TMPanel *row, int x, const QString &glyph,
        const QString &hint, void (TForm1::*handler)(QObject *));
    TTransparentButton *addCaptionButton(
        TMPanel *row, int x, const QString &caption, void (TForm1::*handler)(QObject *));
    TDivider *addDivider(TMPanel *row, int x);
    // The pop-up menus, their shortcuts and the caption band (tform1menus.cpp).
    void buildMenus();
    void buildCaptionMenu();
    void buildContextMenu();
    void bindMenuShortcuts();
    void buildCaptionBar();

    // Writes the document; false when nothing was written (failed, or Save As cancelled).
    bool saveDocument();
    bool saveDocumentAs();
    bool writeDocument();
    // Tells where copies of the file's old content are that a killed save left behind.
    void reportLeftoverCopies(const QString &path);
    // Asks about unsaved changes; true when the caller may go on.
    bool settleUnsavedChanges();
    // The start-up-file shortcuts: the save question, then the file.
    void openStartupFile(const QString &path);
    void openInWindowsDirectory(const QString &name);
    void onCommitDataRequest(QSessionManager &manager);

    Dialogs *m_dialogs;
    const CodePage &m_page;
    QStringList m_args;
    qint64 m_maxFileBytes;
    QWidget *m_client = nullptr;
    TAbout *m_about = nullptr;

    // The document's path exactly as it was given, or "Untitled".
    QString FileName;
    bool m_hasFile = false;
    QString m_lastOpenName;
    FontChoice m_fontChoice;
    PrintJob *m_printJob = nullptr;
};
