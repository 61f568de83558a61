#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fields.h"
#include "Geometry.h"

class CCity;
class CGeneral;
class CKing;
class CPath;

// Every change of a record goes through these functions, whichever door it comes
// from (a dialog, the generals table, a paste, a CSV import, the map). Each records
// the record for undo itself (into the step the caller has open, see
// CUndoHistory), keeps the scenario whole (a lord and his own general share one
// name, references follow a rename) and refuses, changing nothing, what the game
// could not read back as it was meant. Texts are in the game's bytes (Big5).
//
// A door turns the reason into its own message: a dialog's message box, the
// table's status line, a CSV problem "FILE:LINE: column ...".
enum class EEditRefusal
{
    None,
    EmptyName,         // a name must not be empty: records find each other by name
    NameTooLong,       // longer than the record keeps (EditNameLimit)
    NotBig5,           // a character Big5 cannot hold (the door's conversion finds it)
    ControlCharacter,  // a NUL, CR or LF: the game's reader ends the line there
    EndsInSpace,       // the game's reader drops white space at the end of a line
    NameHoldsSpace,    // a city's name: POS separates city names with spaces
    NameTaken,         // another record of its kind has the name
    NameOfLord,        // a general's name: that of a lord he is not
    NameOfGeneral,     // a lord's name: that of a general serving another lord
    LineTooLong,       // the line key=value would be longer than the reader reads whole
    NotNumber,         // not a whole number within what its key holds
    TooManyItems,      // a list longer than the game reads (EditListLimit)
    PathTooLong,       // a path's Point line or length beyond what the game reads back
    NeedsCity,         // a searchable general is found in a city: he needs one
    LordsOwnGeneral,   // a lord's own general serves him: his lord and status stay
    NotTheCitysLord,   // a general serving in a city serves its lord, or none
};

// Whether a second record of a kind may have a name already taken: the dialogs and
// the table ask the user first (Allowed; never for a lord's own general). A CSV
// table compares the names of its rows with the records' and with each other
// itself, as they stand once every row is in (its rows may swap names), and applies
// them as Checked: no name is compared with another record's then, and SetRecord
// leaves a lord and his own general to the caller (which pairs them as they stood
// before the first row changed).
enum class ENamesake
{
    Refused,
    Allowed,
    Checked,
};

// The longest name each record keeps, in Big5 bytes.
template <typename T>
std::size_t EditNameLimit();

// The most items a list field holds (skills, POS), as the game reads them.
std::size_t EditListLimit(const char* pszKey);

// Checks, changing nothing. pRecord is the record that would take the name, or
// none for a record still to be added; his own name, kept byte for byte, is
// always his. The scenario's registries are searched for the other records.
EEditRefusal CheckName(const CGeneral* pGeneral, std::string_view name, ENamesake namesake = ENamesake::Refused);
EEditRefusal CheckName(const CCity* pCity, std::string_view name, ENamesake namesake = ENamesake::Refused);
EEditRefusal CheckName(const CKing* pKing, std::string_view name, ENamesake namesake = ENamesake::Refused);
// The name rules that need no other record: empty, length, line ends, white space.
template <typename T>
EEditRefusal CheckNameText(std::string_view name);
// A text value of the key: no NUL, CR or LF, and short enough that "key=value" is
// read as one line. (White space at its end goes at the next load; the lists of
// troop types and formations end in a space as the game writes them.)
EEditRefusal CheckText(const char* pszKey, std::string_view value);
// A number as a user or a table writes it: white space before it, a sign, digits,
// within the int range the game's atoi reads. nValue is set when it is good.
EEditRefusal CheckNumber(std::string_view text, int& nValue);

// Whether the general may become a new lord of his name (MakeKing): a name no lord
// has, and no other general.
EEditRefusal CheckNewLord(const CGeneral& general);

// The general whose name is the lord's and who serves him, or none.
CGeneral* OwnGeneralOf(const CKing& king);
// The lord whose own general this is, or none.
CKing* LordOf(const CGeneral& general);

// Renames. A lord's own general and the lord are renamed together; records that
// point at the renamed one follow it.
EEditRefusal RenameGeneral(CGeneral& general, std::string_view name, ENamesake namesake = ENamesake::Refused);
EEditRefusal RenameCity(CCity& city, std::string_view name);
EEditRefusal RenameKing(CKing& king, std::string_view name);

// Sets a number or a text field of the field table (Fields.h). A field of another
// kind, or a value that is not the field's own, is refused.
template <typename T>
EEditRefusal SetNumber(T& record, const CField<T>& field, int nValue);
template <typename T>
EEditRefusal SetText(T& record, const CField<T>& field, std::string_view value);
// Sets every field of the record to those of edited at once, each checked as the
// functions above check it (a CSV row, a dialog's save): the name through the
// rename rules, references as they are. Nothing changes on a refusal; pnField
// then names the field refused (its index in Fields<T>()).
template <typename T>
EEditRefusal SetRecord(T& record, const T& edited, int* pnField = nullptr,
                       ENamesake namesake = ENamesake::Refused);

// A general's list of skills (bWise: strategist skills): at most what the game reads.
EEditRefusal SetSkills(CGeneral& general, bool bWise, const std::vector<CPoint>& arrSkills);
// A path's points; the path's length follows.
EEditRefusal SetPathPoints(CPath& path, const std::vector<CPoint>& arrPoints);

// References. They drop the name kept for the reference (see CUnresolvedNames).
void SetGeneralCity(CGeneral& general, CCity* pCity);
void SetGeneralLord(CGeneral& general, CKing* pKing);
void SetCityKing(CCity& city, CKing* pKing);
void SetCityMajor(CCity& city, CGeneral* pGeneral);
void SetCityWise(CCity& city, CGeneral* pGeneral);

// Where a general is and whom he serves, as one change (the general dialog, the
// generals table): his city, status (STATUS_ENLISTED, STATUS_WILD, STATUS_UNSET)
// and lord, with the rules the city dialog keeps. A serving general in a city serves
// its lord or none; a searchable one is in a city and serves no one; an unplaced one
// has neither city nor lord; a lord's own general keeps serving his lord. The first
// POS entry follows the city where it named the old one or none; the cities' lists of
// generals follow, and a city he leaves loses him as governor or strategist. Values
// that the rules fix (a searchable general's lord) are taken as the rules say.
EEditRefusal PlaceGeneral(CGeneral& general, CCity* pCity, int nStatus, CKing* pKing);
// The same rules, changing nothing.
EEditRefusal CheckPlace(const CGeneral& general, const CCity* pCity, int nStatus, const CKing* pKing);

// Deletes a general: the posts he holds (governor, strategist) become empty, his
// city's lists and the browse chain close up. A lord's own general is not deleted
// while he is lord (LordsOwnGeneral).
EEditRefusal DeleteGeneral(CGeneral& general);
// A copy of the general at the end of the registry, in his place and serving his
// lord, named "<name>2" or with the first number after it that no general has (his
// name cut at a whole character where the number would not fit). None with the
// reason in *pReason.
CGeneral* CopyGeneral(const CGeneral& general, EEditRefusal* pReason = nullptr);

// Adds a record made elsewhere (a dialog, a CSV row, the map) at the end of its
// registry, once its name and fields pass the rules; a general is linked into the
// browse chain. The record added, or none with the reason in *pReason.
CGeneral* AddGeneral(std::unique_ptr<CGeneral> pGeneral, EEditRefusal* pReason = nullptr,
                     ENamesake namesake = ENamesake::Refused);
CCity* AddCity(std::unique_ptr<CCity> pCity, EEditRefusal* pReason = nullptr,
               ENamesake namesake = ENamesake::Refused);

// The reason in the language of the messages, for the tools and the compare dock: it
// follows the value ("\"x\" is longer than 19 bytes in Big5", see EMessage::ValueRefused).
// word is the record's word (the items' for TooManyItems) in that language, where the
// reason names it; nLimit is the limit the rule broke, where it has one.
std::string EditRefusalText(EEditRefusal reason, std::string_view word = {}, std::size_t nLimit = 0);
