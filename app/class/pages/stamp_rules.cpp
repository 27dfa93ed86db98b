/*
 * Works out what the stamp pages show and allow from reply fields, scanned text and typed text,
 * without drawing or sending anything. Text becomes a double through readNumber or figureValue,
 * the sums are done on doubles, and showNumber turns the results back into text, with wholePart
 * cutting them to whole stamps where needed. Input that is missing or can't be read travels as
 * nullopt and ends as the placeholder, a refusal or a part left unfilled. No state is kept between
 * calls, and the current time comes in as an argument.
 */
#include "class/pages/stamp_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "lib/isempty.h"
#include "lib/json_read.h"
#include "lib/server_numbers.h"

namespace velora::stamps {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits at `pos`, moved past; nullopt when there is none (or it is too long to
// be any part of a date).
std::optional<int> digitRun(std::string_view text, std::size_t& pos) {
    std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    // The limit of 9 digits keeps the value inside an int, at most 999999999, so the from_chars
    // result needs no check. pos has moved past the digits even when the run is refused.
    if (pos == start || pos - start > 9) return std::nullopt;
    int value = 0;
    std::from_chars(text.data() + start, text.data() + pos, value);
    return value;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

std::string withPlaceholder(const std::optional<std::string>& value) {
    return isempty(value) ? std::string(kPlaceholder) : *value;
}

}  // namespace

// ---- numbers ----

std::optional<double> readNumber(std::string_view text) { return readDecimal(text); }

std::optional<double> figureValue(const OptText& text) { return readFigure(text).value; }

std::string shownAsReceived(const OptText& value) {
    if (!value) return {};
    if (readDecimal(*value) && !readFigure(value).ok()) return kPlaceholder;
    return *value;
}

std::optional<double> readNumber(const OptText& text) {
    return text ? readNumber(std::string_view(*text)) : std::nullopt;
}

std::string showNumber(double value) {
    if (!std::isfinite(value)) return kPlaceholder;
    if (value == 0) return "0";
    // A whole number below 2^53 is held exactly (so is the difference of two of them):
    // written out digit for digit, a 15-digit balance and its remainder show as they are.
    constexpr double kExactWholes = 9007199254740992.0;
    if (std::trunc(value) == value && std::fabs(value) < kExactWholes)
        return std::to_string(static_cast<long long>(value));
    // Otherwise as many significant digits as a server figure may have, in scientific form,
    // then written out as a plain decimal: the last-digit error of a product or a quotient
    // (0.1 + 0.2) lies beyond them.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kFigureDigits - 1, std::fabs(value));
    std::string_view scientific(buffer);
    std::size_t e = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, e))
        if (isDigit(c)) digits += c;
    int exponent = std::atoi(buffer + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // Three layouts follow from where the point falls. 0.05 has digits "5" and exponent -2, so
    // before is -1 and one zero goes in front: "0.05". 12.5 has "125" and exponent 1, so the point
    // goes after two digits. 1e20 has "1" and before is 21, so twenty zeros are appended.
    const int before = exponent + 1;  // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    std::string out;
    if (before <= 0)
        out = "0." + std::string(static_cast<std::size_t>(-before), '0') + digits;
    else if (before >= count)
        out = digits + std::string(static_cast<std::size_t>(before - count), '0');
    else
        out = digits.substr(0, before) + "." + digits.substr(before);
    return value < 0 ? "-" + out : out;
}

// Rounds down, except that a value a hair away from a whole number becomes that number. 0.29 × 100
// comes out as 28.999999999999996 and gives 29, where a bare floor would give 28; 7.5 gives 7. The
// slack grows with the value, since the spacing of doubles does.
double wholePart(double value) {
    // A few units in the last place: enough for the error of a division and a product, and
    // far below the half of a 15-digit amount with a fraction (123456789012.5 stays .5).
    const double nearest = std::nearbyint(value);
    const double slack = 8 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(value));
    if (std::fabs(value - nearest) <= slack) return nearest;
    return std::floor(value);
}

// ---- staff QR text ----

std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text) {
    // An empty separator would be found at the same place forever, so it is refused.
    if (separator.empty()) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // The rest after the last separator is a piece even when empty: "a//b" gives "a", ""
            // and "b", and "a/" gives "a" and "".
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// Accepts two shapes: eight bytes without a slash, or three pieces with an eight-byte first one.
// "12345678/50/D1" gives the staff code 12345678, amount 50 and document D1; an empty middle piece
// leaves the amount unset. Other text returns the StaffQr as it was constructed.
StaffQr checkQR(std::string_view text) {
    StaffQr qr;
    auto pieces = explode("/", text);
    if (!pieces) return qr;
    if (pieces->size() == 1 && text.size() == 8) {
        qr.form = StaffQr::Form::Code;
        qr.staffCode = std::string(text);
    } else if (pieces->size() == 3 && (*pieces)[0].size() == 8) {
        qr.form = StaffQr::Form::CodeAmountDocument;
        qr.staffCode = (*pieces)[0];
        if (!(*pieces)[1].empty()) qr.amount = (*pieces)[1];
        qr.document = (*pieces)[2];
        qr.pieces = std::move(*pieces);
    }
    return qr;
}

// ---- promotion validity ----

namespace {

// The "YYYY-MM-DD" a stop text begins with, checked against the calendar, and where it ends.
struct DatePart {
    int year = 0, month = 0, day = 0;
    std::size_t end = 0;
};
std::optional<DatePart> readDatePart(std::string_view text) {
    std::size_t pos = 0;
    auto year = digitRun(text, pos);
    if (!year || !expect(text, pos, '-')) return std::nullopt;
    auto month = digitRun(text, pos);
    if (!month || !expect(text, pos, '-')) return std::nullopt;
    auto day = digitRun(text, pos);
    if (!day) return std::nullopt;
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
    // 2026-02-30 would roll over into March: not a date.
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    // Noon stays clear of clock changes around midnight, which could shift the day and make a real
    // date fail the comparison below.
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    if (std::mktime(&tm) == static_cast<std::time_t>(-1) || tm.tm_mday != *day || tm.tm_mon != *month - 1)
        return std::nullopt;
    return DatePart{*year, *month, *day, pos};
}

}  // namespace

// Needs a date, a single space and a time with seconds, though the parts needn't be padded with
// zeros. Text after the seconds is ignored, so "2026-03-01 10:00:00.000" is read too.
std::optional<std::time_t> readLocalMoment(std::string_view text) {
    auto date = readDatePart(text);
    if (!date) return std::nullopt;
    std::size_t pos = date->end;
    if (!expect(text, pos, ' ')) return std::nullopt;
    auto hour = digitRun(text, pos);
    if (!hour || !expect(text, pos, ':')) return std::nullopt;
    auto minute = digitRun(text, pos);
    if (!minute || !expect(text, pos, ':')) return std::nullopt;
    auto second = digitRun(text, pos);
    if (!second) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 60) return std::nullopt;

    std::tm tm{};
    tm.tm_year = date->year - 1900;
    tm.tm_mon = date->month - 1;
    tm.tm_mday = date->day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = *second;
    tm.tm_isdst = -1;  // whatever the device's zone says for that day
    std::time_t moment = std::mktime(&tm);
    if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
    return moment;
}

std::optional<long long> daysLeft(std::string_view stopDate, std::time_t now) {
    auto stop = readLocalMoment(stopDate);
    if (!stop) return std::nullopt;
    // floor counts whole days and goes below zero once the stop has passed: 36 hours ahead gives
    // 1, 12 hours ahead gives 0, one hour past gives -1.
    return static_cast<long long>(std::floor(std::difftime(*stop, now) / 86400.0));
}

ValidityLines validityLines(const OptText& stopDate, std::time_t now) {
    std::optional<long long> days;
    std::optional<std::string> until;
    if (stopDate) {
        days = daysLeft(*stopDate, now);
        // A stop date without its time still names the last day; only the days left
        // cannot be counted.
        if (auto date = readDatePart(*stopDate))
            until = stopDate->substr(0, std::min<std::size_t>(10, date->end));
    }
    ValidityLines lines;
    lines.until = "ใช้ได้ถึงวันที่ " + until.value_or(kPlaceholder);
    lines.left = "เหลือเวลา " + (days ? std::to_string(*days) : std::string(kPlaceholder)) + " วัน";
    return lines;
}

// ---- stamp history row ----

HistoryRow historyRow(const nlohmann::json& record) {
    HistoryRow row;
    const std::string receive = jr::asText(record, "Receive").value_or("0");
    const std::string used = jr::asText(record, "Used").value_or("0");
    row.received = "+" + (jr::has(record, "Receive") ? readFigure(record, "Receive").shown : receive);
    row.used = "-" + (jr::has(record, "Used") ? readFigure(record, "Used").shown : used);
    if (receive != "0")
        row.badge = Badge::Received;
    else if (used != "0")
        row.badge = Badge::Used;
    else
        row.badge = Badge::Both;
    row.remain = readFigure(record, "Remain").shown;

    row.dateLine = "วันที่ : " + withPlaceholder(jr::dateText(record, "dates"));
    row.promotionLine = "โปรโมชั่น : " + withPlaceholder(jr::asText(record, "PromotionName"));
    // A total of ".0000" is shown as the placeholder, like an empty one. isempty is tested first
    // so that *sum is not read when there is no text.
    auto sum = jr::asText(record, "SumTotal");
    row.billLine = "ราคาบิลที่จ่าย : " + (isempty(sum) || *sum == ".0000" ? std::string(kPlaceholder)
                                                                      : readFigure(record, "SumTotal").shown);
    row.docLine = "เลขที่บิล : " + withPlaceholder(jr::asText(record, "DocNo"));
    return row;
}

// ---- deduction types ----

Flow flowFor(const OptText& deductionType, const OptText& exchange) {
    // Missing and empty differ here: no type at all is Unknown, while an empty type means the
    // percent discount. For a fixed deduction an absent or unreadable exchange ends in
    // CounterFixed, as does a number other than 1.
    if (!deductionType) return Flow::Unknown;
    const std::string& type = *deductionType;
    if (type == kFixedDeduction) {
        auto n = readNumber(exchange);
        return n && *n == 1 ? Flow::InApp : Flow::CounterFixed;
    }
    if (type.empty()) return Flow::PercentDiscount;
    if (type == kByAmountDeduction) return Flow::StampsByAmount;
    if (type == kFullStepDeduction) return Flow::FullStep;
    return Flow::Unknown;
}

// ---- balances ----

std::optional<Balance> findBalance(const nlohmann::json& reply, std::string_view stampType) {
    if (!reply.is_array()) return std::nullopt;
    const auto wanted = readNumber(stampType);
    for (const auto& record : reply) {
        auto id = jr::asText(record, "id");
        if (!id) continue;
        auto idNumber = readNumber(*id);
        // Ids match as text or as numbers, so two spellings of one number are the same id; the
        // numeric test needs both sides to be readable. The first matching record decides, even
        // when its Remain has no value.
        bool same = *id == stampType || (idNumber && wanted && *idNumber == *wanted);
        if (!same) continue;
        const Figure remain = readFigure(record, "Remain");
        return Balance{remain.shown, remain.value};
    }
    return std::nullopt;
}

// ---- fixed deduction ----

FixedDeduction fixedDeduction(const std::optional<Balance>& balance, const OptText& disstamp) {
    // With a balance of 10 and a cost of 3.5, the cost counts as 3 and 7 remain, so enough is set;
    // a remainder of 0 is enough too. A cost of 12 sets shortOfStamps. With no balance, or with a
    // figure that can't be read, neither flag is set here.
    FixedDeduction result;
    const auto cost = figureValue(disstamp);
    result.cost = cost ? showNumber(wholePart(*cost)) : std::string(kPlaceholder);
    if (!balance) {
        result.balance = "0";
        result.remainder = "0";
        return result;
    }
    result.balance = balance->value ? balance->shown : std::string(kPlaceholder);
    if (!cost || !balance->value) {
        result.remainder = kPlaceholder;
        return result;
    }
    const double remainder = *balance->value - wholePart(*cost);
    if (remainder < 0) {
        result.remainder = "ไม่พอ";
        result.shortOfStamps = true;
        return result;
    }
    result.remainder = showNumber(remainder);
    result.enough = true;
    return result;
}

std::string cashShown(const OptText& cash) {
    if (isempty(cash)) return "0";
    auto n = figureValue(cash);
    return n ? showNumber(*n) : std::string(kPlaceholder);
}

// ---- percent discount ----

LiveUpdate percentDiscount(std::string_view field, const OptText& discount, const OptText& disstamp) {
    // An amount of 250 with discount 5 gives 250 × 5 / 100 = 12.5, and with disstamp 3 the 7.5
    // stamps are cut to 7. The two are independent: an unreadable figure leaves its own part of
    // the update untouched, and an unreadable amount leaves both.
    LiveUpdate update;
    if (field.empty()) {
        update.discount = " 0 ";
        return update;
    }
    auto amount = readNumber(field);
    if (!amount) return update;
    if (auto percent = figureValue(discount)) update.discount = showNumber(*percent * *amount / 100);
    if (auto perHundred = figureValue(disstamp))
        update.stamps = showNumber(wholePart(*amount * *perHundred / 100)) + " ดวง";
    return update;
}

// ---- full step ----

bool fullStepComputable(const OptText& every) {
    auto step = figureValue(every);
    return step && *step > 0;
}

LiveUpdate fullStep(std::string_view field, const OptText& discount, const OptText& cash,
                    const OptText& disstamp, const OptText& every) {
    LiveUpdate update;
    auto amount = readNumber(field);
    if (field.empty() || !amount || !fullStepComputable(every)) return update;
    const double step = *figureValue(every);
    // For an amount of 250 and a step of 100, two steps count: discount 10 gives 20 and cash 5
    // gives 10. The stamps are cut down after the whole sum: 3 per step gives 250 × 3 / 100 = 7.5,
    // so 7.
    const double steps = wholePart(*amount / step);
    if (auto perStep = figureValue(discount)) update.discount = showNumber(*perStep * steps);
    update.cash = showNumber(figureValue(cash).value_or(0) * steps);
    if (auto stampsPerStep = figureValue(disstamp))
        update.stamps = showNumber(wholePart(*amount * *stampsPerStep / step)) + " ดวง";
    return update;
}

// ---- stamps by amount ----

ByAmount byAmountInitial(double balance, const OptText& disstamp) {
    auto cost = figureValue(disstamp);
    if (!cost) return {kPlaceholder, kPlaceholder};
    return {showNumber(wholePart(*cost)), showNumber(balance - *cost)};
}

ByAmount byAmountFromQr(double balance, std::string_view amount) {
    auto stamps = readNumber(amount);
    // A negative amount would give stamps back: no remainder, so "แลกซื้อ" refuses it.
    if (!stamps || *stamps < 0) return {std::string(amount), kPlaceholder};
    return {showNumber(*stamps), showNumber(balance - *stamps)};
}

std::optional<ByAmount> byAmountTyped(double balance, std::string_view field, const OptText& cashFix,
                                      const OptText& cash) {
    if (field.empty()) return std::nullopt;
    auto amount = readNumber(field);
    if (!amount) return std::nullopt;
    double stamps = *amount;
    auto fix = readNumber(cashFix);
    // A cashFix of 0 means the field holds stamps: 30 typed against a balance of 100 leaves 70.
    // Otherwise, also when cashFix is missing or unreadable, the field is multiplied by cash: at
    // 0.5, 30 becomes 15 and leaves 85.
    if (!(fix && *fix == 0)) {
        auto perBaht = figureValue(cash);
        if (!perBaht) return std::nullopt;
        stamps = *amount * *perBaht;
    }
    return ByAmount{showNumber(stamps), showNumber(balance - stamps)};
}

bool byAmountCanScan(double balance, const OptText& disstamp) {
    auto cost = figureValue(disstamp);
    return cost && balance - *cost > 0;
}

bool byAmountCanSubmit(std::string_view remainder) {
    // Works on the remainder as text, so one that isn't a number is refused, and so are 0 and a
    // negative one.
    auto n = readNumber(remainder);
    return n && *n > 0;
}

// ---- stamp-deduction QR ----

QrStage qrStage(const OptText& createQrNow, const OptText& createQrStampId) {
    // The furthest stage is tested first: createQrNow decides even when a stamp id is set as well.
    if (!isempty(createQrNow)) return QrStage::Code;
    if (!isempty(createQrStampId)) return QrStage::Amount;
    return QrStage::ChooseStamp;
}

QrAmount checkQrAmount(std::string_view amountField, const OptText& balance,
                       std::string_view confirmationField, const ConfirmationNumber& number) {
    QrAmount result;
    auto amount = readNumber(amountField);
    auto held = figureValue(balance);
    // A negative amount would ask the merchant to give stamps back: refused like 0.
    if (!amount || *amount <= 0 || !held || *amount > *held) return result;
    // The amount is stored before the confirmation is compared, so it is there with
    // WrongConfirmation too. The early return above leaves the result as constructed, without
    // looking at the confirmation. An amount equal to the balance passes.
    result.amount = *amount;
    result.result =
        number.matches(confirmationField) ? QrAmount::Result::Ok : QrAmount::Result::WrongConfirmation;
    return result;
}

std::string stampDeductionQrText(std::string_view stampId, std::string_view marketId,
                                 std::string_view memberId, double amount) {
    // showNumber writes the amount as a plain decimal without an exponent. For S1, M2, P3 and 12.5
    // the text is "S1/M2/P3/12.5/" followed by kDeductionMark.
    std::string text;
    text.append(stampId).append("/").append(marketId).append("/").append(memberId);
    text.append("/").append(showNumber(amount)).append("/").append(kDeductionMark);
    return text;
}

}  // namespace velora::stamps
