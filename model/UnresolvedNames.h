#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The names of a record's references that named no record when the scenario was
// read, kept as the file gave them: a save writes each back while its reference is
// still none, so that a bad name stays for the user to see and mend. Setting a
// reference drops its name. References are numbered by the record's class.
//
// One pointer wide; only a record that keeps a name has a heap block, which holds
// the names one after another, each ended by a NUL (a scenario line never holds
// one: the reader ends the line there).
class CUnresolvedNames
{
public:
    CUnresolvedNames() = default;
    CUnresolvedNames(const CUnresolvedNames& other);
    CUnresolvedNames& operator=(const CUnresolvedNames& other);
    CUnresolvedNames(CUnresolvedNames&&) noexcept = default;
    CUnresolvedNames& operator=(CUnresolvedNames&&) noexcept = default;
    bool operator==(const CUnresolvedNames& other) const;

    // The name kept for reference n; empty when there is none.
    std::string_view Get(int n) const;
    // Keeps the name for reference n, up to a NUL; an empty name keeps none.
    void Set(int n, std::string_view name);
    void Drop(int n) { Set(n, {}); }
    bool IsEmpty() const { return !m_pNames; }
    // The memory kept beyond the record.
    std::size_t HeapBytes() const;

private:
    std::unique_ptr<std::string> m_pNames;
};
