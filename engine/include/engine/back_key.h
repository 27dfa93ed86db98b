// The Android back key as the phone delivers it: with the on-screen keyboard up the key
// only puts the keyboard away (editing ends and a lifted form lowers); only a back key
// with no keyboard reaches the app's back listeners. Both front ends press it here.
#pragma once

namespace eng {

struct Runtime;

// True when the key was taken: by the keyboard, or by one of the app's listeners. False:
// nobody took it, and the front end does what a phone does then (the app closes).
bool pressBackKey(Runtime& runtime);

}  // namespace eng
