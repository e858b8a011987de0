// The ads and analytics platform layer under AdManager. On mobile builds these bridge to the platform's
// advertising and analytics services; the desktop shows no ads and only writes the analytics events to the log.
#pragma once

#include <functional>
#include <string>

struct SDL_Window;

void Ad_Init(SDL_Window* window);
void Ad_Terminate(SDL_Window* window);
// 1 the application is active, 0 it went to the background.
void Ad_SetActiveStatus(int active);
void Ad_Show(SDL_Window* window);
void Ad_Hide(SDL_Window* window);
void Ad_SetConfigParam(const std::string& name, const std::string& value);
// Mode 0 or 1: a single event; 2: the start of a timed event.
void Ad_LogActionStart(const std::string& event, const std::string& parameters, int mode);
void Ad_LogActionStop(const std::string& event);
void Ad_PrepareContent(const std::string& content);
void Ad_ShowContent(const std::string& content);
void Ad_PlaceNotificationBadge(const std::string& name, int a, int b, int c);
void Ad_RegisterLocalNotification(const std::string& text, unsigned value);
void Ad_ClearLocalNotifications();

namespace adplatform {

// Tests watch what reaches the layer: each entry point reports its name and its text arguments joined by
// '|' (empty for none). Null stops watching.
using observer_t = std::function<void(const std::string& call, const std::string& arguments)>;
void set_observer(observer_t observer);

} // namespace adplatform
