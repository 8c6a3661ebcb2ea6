// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/localepages.h"
#include "dialogs.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class Document;
class DocumentWindow;
class PrintJob;
class ReadAhead;
class TDivider;
class TFindReplace;
class TMemo;
class TextDocument;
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
    // the program's name; pages are the user's locale's, the file's name choosing between
    // them. maxFileBytes limits the files that are loaded.
    TForm1(Dialogs *dialogs, const QStringList &args, const LocalePages &pages,
        qint64 maxFileBytes = -1, QWidget *parent = nullptr);
    ~TForm1() override;

    // The document the window edits, with its commands.
    Document &document() { return *m_document; }
    QString fileName() const;
    QWidget *clientArea() const { return m_client; }
    // The print command's printer and job, kept for the window's whole life.
    PrintJob *printJob();
    // The About box the About command shows; the application creates it after the window.
    void setAbout(TAbout *about) { m_about = about; }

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
    // Misspelt as the button's name is, on purpose (see the first row's table).
    void btnReplaseClick(QObject *Sender);
    void N6Click(QObject *Sender);
    void mu7Click(QObject *Sender);
    void autoexecClick(QObject *Sender);
    void configClick(QObject *Sender);
    void systemClick(QObject *Sender);
    void winClick(QObject *Sender);

protected:
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void buildFrame();
    void buildToolArea();
    void buildEditor();
    void buildDocument(qint64 maxFileBytes);
    // The pop-up menus, their shortcuts and the caption band (tform1menus.cpp).
    void buildMenus();
    void buildCaptionMenu();
    void buildContextMenu();
    void bindMenuShortcuts();
    void buildCaptionBar();
    void buildFindReplace();
    void onCommitDataRequest(QSessionManager &manager);

    // Controls, named as on the window. The tool buttons are reached by their names.
    TPanelManager *PanelManager1 = nullptr;
    TMPanel *MPanel1 = nullptr;
    TMPanel *MPanel2 = nullptr;
    TMemo *Memo1 = nullptr;
    TFindReplace *FindReplace1 = nullptr;
    TitaGlyphs *MenuGlyphs = nullptr;
    TitaOfficePopupMenu *itaOfficePopupMenu1 = nullptr;
    TitaOfficePopupMenu *itaOfficePopupMenu2 = nullptr;
    TPGCaptionBar *PGCaptionBar1 = nullptr;
    TPGCaptionBarSystemButton *PGCaptionBarSystemButton2 = nullptr;
    TPGCaptionBarRollupButton *PGCaptionBarRollupButton1 = nullptr;
    TPGCaptionBarGlyph *PGCaptionBarGlyph1 = nullptr;

    Dialogs *m_dialogs;
    LocalePages m_pages;
    QStringList m_args;
    QWidget *m_client = nullptr;
    TAbout *m_about = nullptr;
    // The document's text, which Memo1 shows; a child of the window made after Memo1's
    // parent, so that it goes after the editor.
    TextDocument *m_text = nullptr;

    std::unique_ptr<DocumentWindow> m_documentWindow;
    std::unique_ptr<Document> m_document;
    // The start-up file's early reading, until the document takes it over.
    std::unique_ptr<ReadAhead> m_readAhead;
    FontChoice m_fontChoice;
    PrintJob *m_printJob = nullptr;
};
