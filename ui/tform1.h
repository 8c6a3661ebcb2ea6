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

// The main window: the tool rows, the editor and every command the user can give.
// Handlers take the control that raised the event, as the command table binds them.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 413;
    static constexpr int ClientHeight = 328;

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

    // Writes the document; false when nothing was written (failed, or Save As cancelled).
    bool saveDocument();
    bool saveDocumentAs();
    bool writeDocument();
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

    // The document's path exactly as it was given, or "Untitled".
    QString FileName;
    bool m_hasFile = false;
    QString m_lastOpenName;
    FontChoice m_fontChoice;
    PrintJob *m_printJob = nullptr;
};
