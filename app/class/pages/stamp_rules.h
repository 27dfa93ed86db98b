// What the stamp pages compute, as plain functions that need no drawing: number reading and
// showing, the staff QR text (`explode`, `checkQR`), days left of a promotion, the history
// row's badges and placeholders, the deduction-type dispatch, the live results of the five
// use flows and the stamp-deduction QR's stage and amount rules.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/confirmation_number.h"
#include "lib/server_numbers.h"

namespace velora::stamps {

using OptText = std::optional<std::string>;

// The placeholder of a value that is empty or cannot be computed.
inline constexpr const char* kPlaceholder = " - ";

// ---- numbers ----

// The number a text holds (readDecimal of lib/server_numbers.h): optional blanks, an optional sign, digits
// with at most one decimal point (".00" and "5." are numbers), optional blanks. Anything else — an empty
// text, "1e3", "0x10", "12abc", infinities — holds none.
std::optional<double> readNumber(std::string_view text);
std::optional<double> readNumber(const OptText& text);
inline std::optional<double> readNumber(const std::string& text) {
    return readNumber(std::string_view(text));
}
inline std::optional<double> readNumber(const char* text) { return readNumber(std::string_view(text)); }

// A number the server sent (a balance, a promotion's cost, discount, cash or step) by the
// one rule for server numbers (lib/server_numbers.h): absent when it is not a figure, so
// a negative, overlong or broken value takes part in no check or sum.
std::optional<double> figureValue(const OptText& text);

// A promotion value shown as it came ("1 บาทต่อแสตมป์" stays a text), except a number that
// is not a figure, which shows " - " rather than, say, three hundred digits.
std::string shownAsReceived(const OptText& value);

// A number as the stamp pages show (and send) it: decimal, no exponent, no trailing zeros,
// no decimal point for a whole number ("12.75", "5", "-20"). A whole number below 2^53
// shows every digit; any other number at most 15 significant digits (kFigureDigits).
std::string showNumber(double value);

// The largest whole number not above `value`, tolerant of the last-digit error of the
// purchase-amount arithmetic (29 / 100 * 100 is 29, not 28).
double wholePart(double value);

// ---- staff QR text ----

// The pieces of `text` between occurrences of `separator` (plain text, no pattern), empty
// pieces included; nullopt (false) for an empty separator.
std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text);

// A staff QR text as the stamps-by-amount flow reads it.
struct StaffQr {
    enum class Form { Invalid, Code, CodeAmountDocument };
    Form form = Form::Invalid;
    std::vector<std::string> pieces;  // the three pieces of the three-piece form

    bool valid() const { return form != Form::Invalid; }
    std::string staffCode;              // the whole text, or piece 1
    std::optional<std::string> amount;  // piece 2 when not empty
    std::string document;               // piece 3, or empty
};

// One piece of exactly 8 bytes: the staff code alone. Three pieces whose first is exactly
// 8 bytes: code, amount (none when empty), document number. Anything else is invalid.
StaffQr checkQR(std::string_view text);

// ---- promotion validity ----

// The moment of a "YYYY-MM-DD HH:MM:SS..." text read as the device's local time; anything
// after the seconds is ignored. Nullopt when the text does not begin that way or names no
// real date and time.
std::optional<std::time_t> readLocalMoment(std::string_view text);

// Whole days from `now` to the stop moment, rounded down: 0 with less than a day left,
// negative once ended. Nullopt when the stop text is not a date.
std::optional<long long> daysLeft(std::string_view stopDate, std::time_t now);

// The row's "ใช้ได้ถึงวันที่ ..." and "เหลือเวลา ... วัน" lines: the date whenever the stop text
// begins with one (a date without its time too), the days left when it also carries the
// time; placeholders otherwise.
struct ValidityLines {
    std::string until;
    std::string left;
};
ValidityLines validityLines(const OptText& stopDate, std::time_t now);

// ---- stamp history row ----

enum class Badge { Received, Used, Both };

struct HistoryRow {
    Badge badge = Badge::Both;
    std::string received;  // "+" and Receive
    std::string used;      // "-" and Used
    std::string remain;    // Remain, or " - "
    std::string dateLine, promotionLine, billLine, docLine;
};
HistoryRow historyRow(const nlohmann::json& record);

// ---- deduction types ----

enum class Flow { InApp, CounterFixed, PercentDiscount, StampsByAmount, FullStep, Unknown };

inline constexpr const char* kFixedDeduction = "หักแสตมป์คงที่";
inline constexpr const char* kByAmountDeduction = "แปรผันตามจำนวนเท่าของยอดซื้อ";
inline constexpr const char* kFullStepDeduction = "หักทุกยอดซื้อครบ";

// The flow of a promotion: by its deduction type (exact text) and, for the fixed type,
// whether `Exchange` is the number 1.
Flow flowFor(const OptText& deductionType, const OptText& exchange);

// ---- balances ----

// A stamp balance record's `Remain`, found by the record's `id`.
struct Balance {
    std::string shown;            // Remain as received, or " - " when it is not a figure
    std::optional<double> value;  // Remain as a number, when it is a figure
};
// The record of a GetStampSum list whose `id` equals `stampType` (compared as text, or as
// numbers when both are numbers); nullopt when the reply is not a list or holds none.
std::optional<Balance> findBalance(const nlohmann::json& reply, std::string_view stampType);

// The stamp type the counter fixed-deduction flow always looks up and tests.
inline constexpr const char* kCounterStampType = "12";

// ---- fixed deduction (in-app and counter) ----

struct FixedDeduction {
    std::string balance;         // under "แสตมป์ของท่าน"
    std::string cost;            // under "จำนวนที่ใช้": whole part of disstamp
    std::string remainder;       // under "คงเหลือ": the remainder, or "ไม่พอ"
    bool shortOfStamps = false;  // "ไม่พอ" (drawn smaller)
    bool enough = false;         // the confirmation controls / scan button may be shown
};
FixedDeduction fixedDeduction(const std::optional<Balance>& balance, const OptText& disstamp);

// `promotion_Cash` under "เพิ่มเงิน": ".00" shows 0; other numbers as shown numbers.
std::string cashShown(const OptText& cash);

// ---- percent discount ----

// What one input event changes; an unset member stays as it was.
struct LiveUpdate {
    std::optional<std::string> discount;
    std::optional<std::string> cash;
    std::optional<std::string> stamps;  // with " ดวง"
};
// Empty field: discount " 0 ", stamps unchanged. A number: discount% of it and the whole
// part of amount / 100 × disstamp. Anything else changes nothing.
LiveUpdate percentDiscount(std::string_view field, const OptText& discount, const OptText& disstamp);

// ---- full step ----

// Whether the purchase step is a number above 0 (otherwise nothing can be computed).
bool fullStepComputable(const OptText& every);
// steps = whole part of amount / every; discount and cash per step; stamps = whole part of
// amount / every × disstamp. An empty or non-number field, or no usable step, changes
// nothing.
LiveUpdate fullStep(std::string_view field, const OptText& discount, const OptText& cash,
                    const OptText& disstamp, const OptText& every);

// ---- stamps by amount ----

struct ByAmount {
    std::string stamps;     // stamps to use, as shown and sent
    std::string remainder;  // as shown; read as a number at submit
};
// Before any input: the whole part of disstamp, and balance minus disstamp.
ByAmount byAmountInitial(double balance, const OptText& disstamp);
// The amount carried by the staff QR text: stamps = that amount.
ByAmount byAmountFromQr(double balance, std::string_view amount);
// One input event: CashFix the number 0 uses the amount as typed, otherwise amount × Cash.
// Nullopt (nothing changes) for an empty or non-number field.
std::optional<ByAmount> byAmountTyped(double balance, std::string_view field, const OptText& cashFix,
                                      const OptText& cash);
// The scan button shows only when balance minus disstamp is above 0.
bool byAmountCanScan(double balance, const OptText& disstamp);
// "แลกซื้อ" goes ahead only when the shown remainder reads as a number above 0.
bool byAmountCanSubmit(std::string_view remainder);

// ---- stamp-deduction QR ----

enum class QrStage { ChooseStamp = 1, Amount = 2, Code = 3 };
QrStage qrStage(const OptText& createQrNow, const OptText& createQrStampId);

struct QrAmount {
    enum class Result { Ok, WrongAmount, WrongConfirmation };
    Result result = Result::WrongAmount;
    double amount = 0;
};
// The amount must be a number above 0 and not above the balance; then the confirmation
// field must match. The amount check comes first.
QrAmount checkQrAmount(std::string_view amountField, const OptText& balance,
                       std::string_view confirmationField, const ConfirmationNumber& number);

// The fifth piece of every stamp-deduction QR text.
inline constexpr std::string_view kDeductionMark = "C2MCreate";

// stamp type / merchant / member / amount (shown number) / kDeductionMark; the merchant
// pages read it back with merchant::readCustomerCode.
std::string stampDeductionQrText(std::string_view stampId, std::string_view marketId,
                                 std::string_view memberId, double amount);

}  // namespace velora::stamps
