#pragma once

#include <string>

// A strategist skill; generals refer to it by its sequence number. Name in GBK.
class CWise
{
public:
    virtual ~CWise() = default;

    // The name with the level's suffix, as the skill lists show it.
    std::string GetDisplayName() const;

    std::string m_strName;
    int m_nSequence = 0;
    int m_nLevel = 0;
};
