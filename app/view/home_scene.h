// The main scene `view.home` as a type, for tests that look inside it (see home.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "class/arranger.h"
#include "scenes/app_scene.h"

namespace velora {

class HomeScene final : public AppScene {
public:
    explicit HomeScene(MemberApp& app);
    ~HomeScene() override;

    void onEvent(const eng::SceneEvent& event) override;

    Arranger* arranger() const { return arranger_.get(); }
    // The side menu's rows, top to bottom (each a group named "row:" + page id).
    const std::vector<eng::Group*>& rows() const { return rows_; }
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
    std::vector<eng::Group*> rows_;
};

}  // namespace velora
