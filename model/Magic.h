#pragma once

#include <string>

// A general skill; generals refer to it by its sequence number. Name in GBK.
class CMagic
{
public:
    virtual ~CMagic() = default;

    std::string m_strName;
    int m_nSequence = 0;
};
