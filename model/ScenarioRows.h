#pragma once

#include <array>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CsvColumns.h"

constexpr std::size_t CSV_KIND_COUNT = 4;
// The kinds in the order the scenario file holds them.
constexpr ECsvKind CSV_KINDS[CSV_KIND_COUNT] = {ECsvKind::Lords, ECsvKind::Cities, ECsvKind::Paths,
                                                 ECsvKind::Generals};

// The records of one kind as `export` writes them: for each record its fields in
// the order of the kind's columns (a path's number, which is only its place, left
// out), each as UTF-8 text, and the key that matches it to the same record in
// another scenario: its name with the ASCII letters folded, for a path the names
// of its start and end.
class CRecordRows
{
public:
    explicit CRecordRows(ECsvKind kind = ECsvKind::Generals);

    ECsvKind Kind() const { return m_kind; }
    std::size_t Count() const { return m_arrKeys.size(); }
    std::size_t FieldCount() const { return m_arrFieldNames.size(); }
    // The column the field is written in, as `export` names it.
    const char* FieldName(std::size_t nField) const { return m_arrFieldNames[nField]; }
    // The field's number, or FieldCount() for a name of no field.
    std::size_t FindField(std::string_view name) const;

    std::string_view Field(std::size_t nRecord, std::size_t nField) const;
    const std::string& Key(std::size_t nRecord) const { return m_arrKeys[nRecord]; }
    // How a modder names the record: its name, for a path "START - END".
    std::string Name(std::size_t nRecord) const;

    // Appends a record of the fields (FieldCount() of them) and its key.
    void Append(const std::vector<std::string_view>& arrFields, std::string strKey);

    // Takes the rows of the kind from the calling thread's registries.
    static CRecordRows Take(ECsvKind kind);

private:
    template <typename T>
    void TakeRecords(const std::vector<std::unique_ptr<T>>& registry);
    void EndField();

    ECsvKind m_kind;
    std::size_t m_nFirstColumn = 0;
    std::vector<const char*> m_arrFieldNames;
    std::string m_strText;
    // The end of every field in m_strText, FieldCount() for each record; a record
    // begins where the one before it ends.
    std::vector<std::uint32_t> m_arrEnds;
    std::vector<std::string> m_arrKeys;
};

// The records of every kind of a scenario.
struct CScenarioRows
{
    std::array<CRecordRows, CSV_KIND_COUNT> arrKinds{CRecordRows(ECsvKind::Generals), CRecordRows(ECsvKind::Cities),
                                                     CRecordRows(ECsvKind::Lords), CRecordRows(ECsvKind::Paths)};

    const CRecordRows& operator[](ECsvKind kind) const { return arrKinds[static_cast<std::size_t>(kind)]; }
    CRecordRows& operator[](ECsvKind kind) { return arrKinds[static_cast<std::size_t>(kind)]; }

    // The rows of the calling thread's registries.
    static CScenarioRows Take();
};

// Loads the scenario file into the calling thread's registries, which must be
// empty and are left so, and takes its rows. False with the error number in
// *pnError (see LoadScenario) when the file cannot be read.
bool TakeScenarioRows(const std::string& strPath, CScenarioRows& rows, int* pnError = nullptr);
// The same for several files, one after the other, so that one is loaded at a time.
// False when one cannot be read; arrErrors holds each file's error number, 0 for
// those read.
bool TakeScenarioRows(const std::vector<std::string>& arrPaths, std::vector<CScenarioRows>& arrRows,
                      std::vector<int>& arrErrors);
// The same as the first on a thread of its own, beside whatever the calling
// thread's registries hold.
bool TakeScenarioRowsAside(const std::string& strPath, CScenarioRows& rows, int* pnError = nullptr);
