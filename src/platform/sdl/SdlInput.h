#pragma once
// SDL input events into platform::Input: the left mouse button stands for
// finger 0 on the desktop, touches are fingers, Escape (and a phone's back
// key) is the back key, F8 the screenshot key. Positions are drawable pixels
// with the origin at the bottom-left corner.
union SDL_Event;
struct SDL_Window;

namespace platform::SdlInput {
// Feeds one event; true when it was an input event.
bool Handle(const SDL_Event& event, SDL_Window* window);
}  // namespace platform::SdlInput
