// What an app is given to run on: the loop and the engine's services. The shell (or a
// test fixture) builds one and hands it to the app; nothing in it is global.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace eng {

class Loop;
class Stage;
class Transitions;
class SceneManager;
class Native;
class HttpClient;
class SharedDownloads;
class Files;
class Scanner;
class PushService;
class System;
class ScreenBrightness;
class WebViewFactory;
struct PictureLimits;

struct Runtime {
    Loop* loop = nullptr;
    Stage* stage = nullptr;              // the display root, touch dispatch, canvas size
    Transitions* transitions = nullptr;  // animated moves of display objects
    SceneManager* scenes = nullptr;
    Native* native = nullptr;  // alerts, text fields, activity indicator, status bar
    HttpClient* http = nullptr;
    SharedDownloads* downloads = nullptr;  // through `http`, one download per file at a time
    Files* files = nullptr;
    Scanner* scanner = nullptr;
    PushService* push = nullptr;
    System* system = nullptr;                // platform name, back key, app exit, open address
    ScreenBrightness* brightness = nullptr;  // the screen's brightness (null: not offered)
    WebViewFactory* webviews = nullptr;
    // The bound on decoded pictures that the renderer, the scanner and the web views read
    // (the app sets it from its configuration; null: each uses the default bound).
    PictureLimits* pictureLimits = nullptr;

    // Set by the app: the id of the page its page manager shows now (nullopt: none), for
    // the automation's "state" and "dump".
    std::function<std::optional<std::string>()> currentPage;
};

}  // namespace eng
