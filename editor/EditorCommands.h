#pragma once

#include <QObject>

#include "RecordRef.h"

class CCity;
class CGeneral;
class CKing;
class CPath;
class CRutmarkDoc;
class CRutmarkView;

// The editor's document-level commands: new city, lord and general, delete, save,
// undo and redo, and the dialogs of a city, a general and a lord, the same from the
// map, the table, Find, the problems list and the compare list. The view tells
// what the user did on the map; the window connects its menus and keys here and
// shows the Message texts.
class CEditorCommands : public QObject
{
    Q_OBJECT

public:
    CEditorCommands(CRutmarkDoc* pDocument, CRutmarkView* pView, QObject* pParent = nullptr);

    // Loads the data folder's scenario into the view, telling the user once the
    // window is up when a file cannot be read.
    void Load();
    // Save, asking what the save needs the user's word on and saying so in the
    // message line; false when nothing was saved.
    bool Save();
    // Releases the scenario, asking first when "Temp.ini" cannot keep the changes
    // not saved; false when the user keeps it open.
    bool Close();

    // Selects the city alone and scrolls it to the middle of the view, as far as
    // the map allows; the paths stay shown or hidden.
    void ShowCity(CCity& city);
    // Selects the path alone and scrolls its first point to the middle of the
    // view; the caller shows the paths.
    void ShowPath(CPath& path);
    // The dialogs, each one undo step for what it saves.
    void EditCity(CCity& city);
    void EditGeneral(CGeneral& general);
    void EditLord(CKing& king);
    // Where a result of the locate box or a problem leads: a city, a lord's first
    // city, a general's dialog with his city shown; nothing for other records.
    void GoTo(CRecordRef record);

    // The question before a city is deleted, naming what goes with it.
    static QString DeleteCityQuestion(const CCity& city);

signals:
    // For the message line.
    void Message(const QString& strText);
    // The user did not save for what the next load would lose; the problems are
    // to be shown.
    void SaveHeldForLosses();

public slots:
    void OnNewCity();
    void OnNewLord();
    void OnNewGeneral();
    void OnDeleteSelection();
    void OnFileSave();
    void OnEditUndo();
    void OnEditRedo();

private:
    CRutmarkDoc* m_pDocument;
    CRutmarkView* m_pView;
};
