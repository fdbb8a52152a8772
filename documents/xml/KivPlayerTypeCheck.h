#pragma once
// Whether a file is a content file of this player type: XML whose
// PlayerType element holds a text node that is exactly the player-type
// word. Each caller owns its record; a record is used by one thread at a time.
#include <QString>

class CKivDomNode;

class CKivPlayerTypeCheck {
public:
    // Every failure gives false.
    bool CheckPlayerType(const QString& path);

    bool m_bInPlayerType = false;
    bool m_bFound = false;

private:
    void FindPlayerTypeNode(const CKivDomNode& node);
};

// CheckPlayerType with a record of its own.
bool CheckPlayerType(const QString& path);
