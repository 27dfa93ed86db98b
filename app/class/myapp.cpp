/*
 * Defines the one shared app record, fills its start-up values and tests the member's type.
 */
#include "class/myapp.h"

namespace velora {

MyApp myapp;

void writeAppConstants(MyApp& app) {
    app.version = kAppVersion;
    app.mainFont = "ThaiSansNeue-Regular";
    app.mainFontSize = 25;
    app.mainFontBold = "ThaiSansNeue-Light";
    app.mainFontBoldSize = 30;
    app.FontBarcode = "fre3of9x";
    app.showMenu = false;
    app.MemberInfo = {};
    app.avatar = "avatar.jpg";
}

// An empty optional never equals a string, so an unset CusType gives false.
bool isServicePoint(const MyApp& app) { return app.MemberInfo.CusType == "ServicePoint"; }

}  // namespace velora
