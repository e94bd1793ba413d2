#pragma once
// The phone runtime's back action (pause, resume, or leave for the main menu).
// The phone layer installs its handler; the game manager sends the back key
// here while the phone controls are enabled.
namespace qm {

class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
    virtual void Back() = 0;
};

class MobileBack {
public:
    MobileBack() = delete;

    // The phone runtime while it exists, or none; never owned here.
    static inline BackKeyHandler* Handler = nullptr;

    // Hands the back key to the handler; false when none is installed.
    static bool Back() {
        if (Handler == nullptr) return false;
        Handler->Back();
        return true;
    }
};

}  // namespace qm
