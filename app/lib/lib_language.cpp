/*
 * Finds interface phrases in one constant table that holds each key with its English and Thai
 * text. The one-argument lookup adds the app's current language and hands over to the two-argument
 * one, which scans the rows from the top and falls back to a console line and "-". The table view
 * and the JSON dump read the same rows, so a phrase is added or changed in one place only.
 */
#include "lib/lib_language.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "class/myapp.h"
#include "engine/console.h"
#include "launch.h"

namespace velora {
namespace {

// Lookup takes the first row with a matching key, so a second row with the same key would never be
// used. The login failure row takes its key from the constant because the zero-width space is
// invisible in an editor: a typed "wrong_data_detail" would not match it.
constexpr PhraseRow kPhrases[] = {
    {"dashboard", "Dashboard", "หน้าแรก"},
    {"sc_Home", "Home", "หน้าหลัก"},
    {"sc_logout", "Logout", "ออกจากระบบ"},
    {"A_Profile", "Profile", "ข้อมูลส่วนตัว"},
    {"A_MemoryCard", "Memory Cards", "เมมโมรี่การ์ด"},
    {"A_SU_Shopping", "Shopping", "ช้อปปิ้ง"},
    {"menu_accounting", "My Account", "บัญชีของฉัน"},
    {"menu_password", "Change Password", "เปลี่ยนรหัสผ่าน"},
    {"menu_stamp_book", "Stamp Book", "สมุดแสตมป์"},
    {"menu_stamp_book_detail", "Stamp History", "ประวัติแสตมป์"},
    {"menu_stamp_change", "Use Stamps", "ใช้แสตมป์"},
    {"menu_stamp_change_confirm_barcode", "Show to Cashier", "แสดงบาร์โค้ดแก่พนักงาน"},
    {"menu_buttom_home", "Home", "หน้าแรก"},
    {"menu_buttom_profile", "Profile", "โปรไฟล์"},
    {"menu_buttom_voucher", "Vouchers", "บัตรกำนัล"},
    {"menu_buttom_logout", "Log Out", "ออกจากระบบ"},
    {"barcode_member", "Member Barcode", "บาร์โค้ดสมาชิก"},
    {"barcode_stamp", "Stamp Barcode", "บาร์โค้ดแสตมป์"},
    {"memory_card", "My Cards", "การ์ดของฉัน"},
    {"memory_card_add", "Add a Card", "เพิ่มการ์ดใหม่"},
    {"memory_card_detail", "Card Details", "รายละเอียดการ์ด"},
    {"add_memocard", "Add Card", "เพิ่มการ์ด"},
    {"edit_memo_card", "Edit Card", "แก้ไขการ์ด"},
    {"list_memo_card", "All Cards", "การ์ดทั้งหมด"},
    {"remove_card", "Delete Card", "ลบการ์ด"},
    {"user", "Username", "ชื่อผู้ใช้"},
    {"password", "Password", "รหัสผ่าน"},
    {"btn_login", "Log In", "เข้าสู่ระบบ"},
    {"forgot_password", "Forgot password?", "ลืมรหัสผ่าน?"},
    {"btn_forgot_password", "Send New Password", "ขอรหัสผ่านใหม่"},
    {"forgot_password_message_title_success", "A new password has been sent to you by SMS",
     "ระบบได้ส่งรหัสผ่านใหม่ให้ท่านทาง SMS แล้ว"},
    {"forgot_password_message_body_success",
     "Log in with the temporary password in the SMS. If no SMS arrives within a few minutes, please try "
     "again.",
     "กรุณาเข้าสู่ระบบด้วยรหัสผ่านชั่วคราวใน SMS หากไม่ได้รับภายในไม่กี่นาที กรุณาลองใหม่อีกครั้ง"},
    {"forgot_password_message_title_fail", "Request not completed", "ทำรายการไม่สำเร็จ"},
    {"forgot_password_message_body_fail",
     "This phone number is not registered. Please check it and try again.",
     "ไม่พบหมายเลขโทรศัพท์นี้ในระบบ กรุณาตรวจสอบแล้วลองใหม่อีกครั้ง"},
    {"wrong_data", "Login Failed", "ข้อมูลไม่ถูกต้อง"},
    {kLoginFailureKey, "The username or password is incorrect. Please try again.",
     "ชื่อผู้ใช้หรือรหัสผ่านไม่ถูกต้อง กรุณาลองใหม่อีกครั้ง"},
    {"name_regis", "Full Name", "ชื่อ-นามสกุล"},
    {"username_regis", "Username", "ชื่อผู้ใช้"},
    {"password_regis", "Password", "รหัสผ่าน"},
    {"passwordAgain_regis", "Confirm Password", "ยืนยันรหัสผ่าน"},
    {"telephone", "Phone Number", "หมายเลขโทรศัพท์"},
    {"email", "E-mail", "อีเมล"},
    {"line_re", "LINE ID", "ไลน์ไอดี"},
    {"wrong_personID", "Invalid ID Card Number", "เลขบัตรประชาชนไม่ถูกต้อง"},
    {"wrong_personID_detail", "Please enter the 13-digit number on your ID card.",
     "กรุณากรอกเลขบัตรประชาชน 13 หลักให้ถูกต้อง"},
    {"newpassword", "New Password", "รหัสผ่านใหม่"},
    {"re-newpassword", "Confirm New Password", "ยืนยันรหัสผ่านใหม่"},
    {"warning", "Warning", "แจ้งเตือน"},
    {"do_you_want_to_logout", "Do you want to log out?", "คุณต้องการออกจากระบบหรือไม่"},
    {"yes", "Yes", "ใช่"},
    {"cancel", "Cancel", "ยกเลิก"},
    {"ok", "OK", "ตกลง"},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run and the caller needs no
// copy.
std::span<const PhraseRow> phraseTable() { return kPhrases; }

std::string dict(std::string_view key, std::string_view lang) {
    for (const auto& row : kPhrases) {
        if (row.phase != key) continue;
        if (lang == "en") return std::string(row.en);
        // In a language other than "en" or "th" the matching row returns nothing; the scan then
        // runs on to the end and reaches the same fallback as an unknown key.
        if (lang == "th") return std::string(row.th);
    }
    eng::console::print("Lang = " + std::string(key));
    return "-";
}

// The language is read at each call. After a change, later lookups follow it, but strings already
// returned are copies and keep the old language.
std::string dict(std::string_view key) { return dict(key, myapp.lang); }

void printDictionary() {
    for (const auto& row : kPhrases) {
        // The ordered type keeps the keys as inserted: phase, en, th. The plain json type would
        // sort them to en, phase, th.
        nlohmann::ordered_json line;
        line["phase"] = row.phase;
        line["en"] = row.en;
        line["th"] = row.th;
        std::cout << line.dump() << '\n';
    }
    std::cout.flush();
}

}  // namespace velora
