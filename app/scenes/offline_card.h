// What the member card shown without a signal is drawn from: the session values the login
// keeps in the phone's database.
#pragma once

#include <optional>
#include <string>

namespace velora {

class Db;

struct StoredMemberCard {
    std::optional<std::string> id, name, oldId;  // absent when not stored or empty
    // A card can be shown only for a stored member.
    bool stored() const { return id.has_value(); }
};

StoredMemberCard storedMemberCard(Db& db);

}  // namespace velora
