// The general page rig: the pages on the whole app fixture, a page manager on the stage for
// a logged-in member (opened on the stamp menu), the desktop scanner the tests answer, a
// confirmation number the test knows, and the page-level actions (go to a page, type into a
// field, find and tap a node by name).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app_fixture.h"
#include "class/arranger.h"
#include "class/myapp.h"
#include "engine/scanner.h"
#include "finger.h"
#include "lib/confirmation_number.h"
#include "lib/jvar.h"

namespace velora::testing {

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        fx.runtime.scanner = &scanner;
        fx.launch();  // its version check and picture list stay unanswered
        myapp.MemberInfo.id = "6100001";
        myapp.StampID.reset();
        jvar = Jvar{};
        setConfirmationSourceForTesting([] { return 7; });
        arranger = std::make_unique<Arranger>(*fx.app);
        fx.stage.root().insert(arranger->create("A_Stamp"));
        fx.advance(300);
    }
    void TearDown() override {
        setConfirmationSourceForTesting({});
        if (arranger) arranger->destroyAll();
        arranger.reset();
    }

    void go(const std::string& page) {
        arranger->gotoPage(page);
        fx.advance(300);
    }
    std::string page() const { return arranger->currentPageId().value_or(""); }
    std::string alertTitle() const { return fx.alert() ? fx.alert()->title : std::string(); }
    std::string alertMessage() const { return fx.alert() ? fx.alert()->message : std::string(); }
    // The form field of the latest pending (or answered) call of a service.
    std::string sentField(const std::string& service, const std::string& name) const {
        const auto* r = fx.http.findService(service);
        return r ? r->field(name).value_or("(absent)") : "(not sent)";
    }
    // Types into a field (by placeholder) and lets the keyboard lift run its course.
    void type(const std::string& placeholder, const std::string& text) {
        ASSERT_TRUE(fx.typeInto(placeholder, text)) << placeholder;
        fx.advance(300);
    }
    void endEditing() {
        fx.native.setKeyboardFocus(nullptr);
        fx.advance(400);
    }
    // The topmost visible node of that name (null when none).
    eng::Node* named(const std::string& name) const {
        eng::Node* found = nullptr;
        fx.stage.forEachVisible([&](const eng::VisibleNode& v) {
            if (v.node->name() == name && !v.bounds.empty()) found = const_cast<eng::Node*>(v.node);
        });
        return found;
    }
    // A whole touch (or only its beginning) at the centre of the named node.
    bool tapNamed(const std::string& name) {
        eng::Node* node = named(name);
        if (!node) return false;
        auto box = node->contentBounds();
        fx.tapAt(box.centerX(), box.centerY());
        return true;
    }
    bool touchDownOn(const std::string& name) {
        eng::Node* node = named(name);
        if (!node) return false;
        auto box = node->contentBounds();
        testing::touchDown(fx.stage, 900 + touches_++, box.centerX(), box.centerY());
        fx.advance(1);
        return true;
    }
    double pageY() const {
        auto* g = arranger->currentPageGroup();
        return g ? g->y() : 0;
    }

    AppFixture fx;
    eng::DesktopScanner scanner;
    std::unique_ptr<Arranger> arranger;

private:
    int touches_ = 0;
};

}  // namespace velora::testing
