#include "lib/jvar.h"

#include "lib/json_read.h"

namespace velora {

Jvar jvar;

void copyMemberProfile(MemberProfile& m, const nlohmann::json& info, ProfileCopy which) {
    // A field the reply lacks becomes absent: keeping the old value would show one
    // member's details to the next.
    auto take = [&](OptText& slot, const char* key) { slot = jr::asText(info, key); };
    take(m.ID, "ID");
    take(m.IDCard, "IDCard");
    take(m.OldID, "OldID");
    take(m.Username, "Username");
    take(m.Email, "Email");
    if (which == ProfileCopy::WithLine) take(m.Line, "Line");
    take(m.Name, "Name");
    take(m.Address1, "Address1");
    take(m.Address2, "Address2");
    take(m.Address3, "Address3");
    take(m.Address4, "Address4");
    take(m.Address5, "Address5");
    take(m.Phone, "Phone");
}

}  // namespace velora
