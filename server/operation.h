// What every web-service operation gets and the helpers they share for building replies.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "database.h"
#include "form_body.h"

namespace store {

using json = nlohmann::json;

struct OperationContext {
    Pool& pool;
    Connection& conn;      // the request's connection, already leased
    const Fields& fields;  // decoded request fields, `service` included
    std::string baseUrl;   // scheme://host:port of this server as the client sees it

    // The field's text, or the empty text when it was not sent.
    const std::string& text(const std::string& name) const;
    bool has(const std::string& name) const { return fields.count(name) > 0; }
};

using Operation = std::function<json(OperationContext&)>;
using OperationTable = std::map<std::string, Operation, std::less<>>;

// {"status":"fail"} with an explanation for people reading the traffic.
json failRecord(std::string_view error = {});
json successRecord();
// A date record as the service sends it: {"date": "2026-12-31 23:59:59.000000", ...}.
json dateRecord(std::string_view stored);
// Local time now as stored in the tables: "YYYY-MM-DD HH:MM:SS".
std::string nowText();
// The same for `seconds` from now (before now when negative).
std::string timeTextFromNow(long long seconds);

// A whole number above 0 written in plain decimal (no sign, no point, no spaces); nothing
// otherwise. Numbers like "5.0" or "1e3" are refused so nothing fractional slips in.
std::optional<long long> parsePositiveWhole(std::string_view text);
// A decimal amount such as "255", "12.5" or "" (nothing when not a number at all).
std::optional<double> parseAmount(std::string_view text);
// Money text as the service formats it: two places, no leading zero ("50.00", ".00").
std::string moneyText(double value, int places);

void addMemberOperations(OperationTable& table);
void addStampOperations(OperationTable& table);
void addPromotionOperations(OperationTable& table);
void addCouponOperations(OperationTable& table);
void addAppOperations(OperationTable& table);

}  // namespace store
