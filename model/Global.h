#pragma once

#include <memory>
#include <string>
#include <vector>

#include "City.h"
#include "General.h"
#include "Item.h"
#include "King.h"
#include "Magic.h"
#include "Path.h"
#include "Wise.h"

// The registries own every record of the scenario and the catalogs, in file order,
// with records made in the editor appended. Records point at each other without
// owning.
extern std::vector<std::unique_ptr<CCity>> g_Cities;
extern std::vector<std::unique_ptr<CKing>> g_Kings;
extern std::vector<std::unique_ptr<CGeneral>> g_Generals;
extern std::vector<std::unique_ptr<CPath>> g_Paths;
extern std::vector<std::unique_ptr<CItem>> g_Items;
extern std::vector<std::unique_ptr<CMagic>> g_Magics;
extern std::vector<std::unique_ptr<CWise>> g_WiseSkills;

// The first record of that name in registry order, comparing bytes with the ASCII
// letters folded; none when no record has the name.
CCity* FindCity(const char* pszName);
CGeneral* FindGeneral(const char* pszName);
CKing* FindKing(const char* pszName);

// Appends a general made in the editor to g_Generals, linked into the browse chain
// after the last general. Returns the general.
CGeneral* AppendGeneral(std::unique_ptr<CGeneral> pGeneral);

// Fills the registries from a scenario file and the catalogs "Magic.ini" and
// "Hanlu.ini" of the current directory. A file that cannot be read gives empty
// registries; bad values read as 0 or none.
void LoadScenario(const char* pszPath);

// Writes every registry as a scenario file. The old file is replaced only once the
// new one is completely on disk; on failure it is left as it was, and the reason
// goes to pstrError.
bool SaveScenario(const char* pszPath, std::string* pstrError = nullptr);

// Writes the scenario to "Temp.ini", then deletes every record.
void CloseScenario();

// Deletes every record of every registry without writing anything.
void DeleteAllRecords();
