// class.a_memorycard, the page "A_MemoryCard": the memory-card menu. Four tiles lead to the
// card list, a new card, the edit list and the delete list; two more back the cards up to a
// file and take them back from one.
#include <filesystem>
#include <optional>
#include <system_error>

#include "class/j_function.h"
#include "class/myapp.h"
#include "class/pages/memory_card_backup.h"
#include "class/pages/pages.h"
#include "engine/files.h"
#include "lib/jvar.h"
#include "lib/kit/bars.h"
#include "lib/kit/page_frame.h"
#include "lib/kit/scanner.h"
#include "lib/kit/tile_grid.h"
#include "lib/lib_language.h"
#include "member_app.h"

namespace velora::pages {

namespace {

// The typed texts of the pending card are unset once per run, before the menu is first
// built (the pending card outlives every page, but not the run).
struct ClearTypedOnce {
    ClearTypedOnce() {
        jvar.card_add_name_text.reset();
        jvar.card_add_card_name_text.reset();
        jvar.card_add_description_text.reset();
    }
};

// A new card starts empty, with today's date: the form the member opens from the menu is
// not the card saved or edited last. Only the visits to the template page and the card
// view keep the pending card.
void startNewCard() {
    jvar.qrscanner.reset();
    jvar.qrscanner_format.reset();
    jvar.card_add_datetime_text.reset();
    jvar.card_add_card_name_text.reset();
    jvar.card_add_name_text.reset();
    jvar.card_add_description_text.reset();
    jvar.memory_card_cards_img.reset();
}

class AMemoryCardPage final : public Page {
public:
    using Page::Page;

    std::unique_ptr<eng::Group> create(double x, double top) override {
        static ClearTypedOnce cleared;
        (void)cleared;
        jvar.memory_card_search.reset();

        auto group = kit::newPageGroup(context(), x);
        kit::addPageBackground(*group, top, eng::colors::white);
        auto* mark = group->add<eng::Image>("assets/bb3.png", eng::BaseDir::Resource, 200, 200);
        mark->setAlpha(0.2);
        mark->setPosition(conW / 2.0 + 60, top + (conH - top) / 2 + 90);

        kit::TileGrid grid = kit::kSmallTiles;
        grid.captionActs = true;  // a tap on the icon or on the label
        kit::addTileGrid(
            *group, top, grid,
            {
                {"assets/J_memo_card.png", dict("list_memo_card"), "tile:memory_card",
                 kit::linkTo(context(), "memory_card")},
                {"assets/J_memo_card_add.png", dict("add_memocard"), "tile:memory_card_add",
                 [go = kit::linkTo(context(), "memory_card_add")] {
                     startNewCard();
                     go();
                 }},
                {"assets/J_memo_card_edit.png", dict("edit_memo_card"), "tile:memory_card_edit_view",
                 kit::linkTo(context(), "memory_card_edit_view")},
                {"assets/J_memo_card_remove.png", dict("remove_card"), "tile:memory_card_delete",
                 kit::linkTo(context(), "memory_card_delete")},
                {"assets/J_memo_card_export.png", "ส่งออกบัตร", "tile:export", [this] { exportCards(); }},
                {"assets/J_memo_card_import.png", "นำเข้าบัตร", "tile:import", [this] { importCards(); }},
            },
            guard());

        buttom_menu(context(), *group);
        return group;
    }

private:
    // Every card to the backup file in the documents folder, which the phone's file sharing
    // shows: the member keeps it or carries it to a new phone. Without cards no file is
    // written, so an earlier backup is never replaced by an empty one.
    void exportCards() {
        const auto cards = db().exportCards();
        const std::string file = cards::kBackupFile;
        if (cards.empty()) {
            app().alert("ส่งออกบัตร", "ยังไม่มีบัตรที่บันทึกไว้ จึงไม่ได้สร้างไฟล์ " + file, {"OK"});
            return;
        }
        if (!app().files().write(file, eng::BaseDir::Documents, cards::backupText(cards))) {
            app().alert("ส่งออกบัตรไม่สำเร็จ", "เขียนไฟล์ " + file + " ไม่ได้ กรุณาลองใหม่อีกครั้ง", {"OK"});
            return;
        }
        app().alert("ส่งออกบัตรแล้ว",
                    "บันทึกบัตร " + std::to_string(cards.size()) + " ใบ ไว้ในไฟล์ " + file +
                        " ในโฟลเดอร์เอกสารของแอป เก็บไฟล์นี้ไว้ หรือนำไปใส่ในโฟลเดอร์เดียวกันของโทรศัพท์เครื่องใหม่"
                        " แล้วกด \"นำเข้าบัตร\"",
                    {"OK"});
    }

    // The cards of the backup file that are not here yet, all or none.
    void importCards() {
        const std::string file = cards::kBackupFile;
        const auto where = app().files().path(file, eng::BaseDir::Documents);
        std::error_code ec;
        if (!where || !std::filesystem::is_regular_file(*where, ec)) {
            app().alert("นำเข้าบัตร", "ไม่พบไฟล์ " + file + " ในโฟลเดอร์เอกสารของแอป", {"OK"});
            return;
        }
        // A file far larger than any backup is refused before it is read into memory.
        const auto size = std::filesystem::file_size(*where, ec);
        std::optional<std::string> text;
        if (!ec && size <= cards::kMaxBackupBytes) text = app().files().read(file, eng::BaseDir::Documents);
        const auto backup = ec || size > cards::kMaxBackupBytes
                                ? cards::ReadBackup{cards::BackupFault::TooBig, {}}
                            : text ? cards::readBackup(*text)
                                   : cards::ReadBackup{cards::BackupFault::Damaged, {}};
        if (backup.fault != cards::BackupFault::None) {
            app().alert("นำเข้าบัตรไม่ได้", cards::faultMessage(backup.fault), {"OK"});
            return;
        }
        const auto count = db().importCards(backup.cards);
        if (!count) {
            app().alert("นำเข้าบัตรไม่ได้", "บันทึกบัตรไม่สำเร็จ บัตรที่บันทึกไว้ไม่มีการเปลี่ยนแปลง", {"OK"});
            return;
        }
        std::string message = "เพิ่มบัตร " + std::to_string(count->added) + " ใบ";
        if (count->skipped > 0) message += " ข้ามบัตรที่มีอยู่แล้ว " + std::to_string(count->skipped) + " ใบ";
        app().alert("นำเข้าบัตรแล้ว", message, {"OK"});
    }
};

}  // namespace

std::unique_ptr<Page> newAMemoryCard(PageContext& context) {
    return std::make_unique<AMemoryCardPage>(context);
}

}  // namespace velora::pages
