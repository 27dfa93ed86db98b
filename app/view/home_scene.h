// The main scene `view.home` as a type, for tests that look inside it (see home.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "class/arranger.h"
#include "scenes/app_scene.h"
#include "view/side_menu_rows.h"

namespace eng {
class TableView;
}

namespace velora {

class HomeScene final : public AppScene {
public:
    explicit HomeScene(MemberApp& app);
    ~HomeScene() override;

    void onEvent(const eng::SceneEvent& event) override;

    Arranger* arranger() const { return arranger_.get(); }
    // The side menu (a table view of 44-unit rows; a built row's group is named "row:" +
    // its page id) and the rows it lists, top to bottom.
    eng::TableView* sideMenu() const { return sideMenu_; }
    const std::vector<SideMenuRow>& menuRows() const { return menuRows_; }
    // Null until member_info has answered with the member's old card number known.
    eng::Group* barcodeStrip() const { return strip_; }

protected:
    void build(const nlohmann::json& params) override;
    void hidden() override;
    void destroyed() override;

private:
    void preloadStampPictures();
    void downloadPicture(const std::string& address, const std::string& fileName);
    void buildHeader(eng::Group& under);
    void buildSideMenu(eng::Group& under);
    void showBarcodeStrip(eng::Group& under, const std::string& oldId);
    void showQrCode(eng::Group& under);
    void showAvatar(eng::Group& under);
    void onRowReleased(const std::string& pageId);

    std::unique_ptr<Arranger> arranger_;
    eng::Group* under_ = nullptr;
    eng::Group* strip_ = nullptr;
    eng::TableView* sideMenu_ = nullptr;
    std::vector<SideMenuRow> menuRows_;
    std::vector<std::string> menuTitles_;
};

}  // namespace velora
