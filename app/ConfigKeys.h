#pragma once

// Every key of config.ini, in one place. All keys live in the file's general section.
namespace ConfigKeys {

inline constexpr const char* appVersion = "appVersion";
inline constexpr const char* audioDeviceId = "audioDeviceId";
inline constexpr const char* videoDeviceId = "videoDeviceId";
inline constexpr const char* resolution = "resolution";
inline constexpr const char* authMode = "authMode";
inline constexpr const char* login = "login";
inline constexpr const char* password = "password";
inline constexpr const char* streamUrl = "streamUrl";
inline constexpr const char* streamKey = "streamKey";
inline constexpr const char* isLowQuality = "isLowQuality";
inline constexpr const char* volume = "volume";
inline constexpr const char* mute = "mute";
inline constexpr const char* lang = "lang";
inline constexpr const char* fps = "fps";
inline constexpr const char* videoBitrate = "videoBitrate";
inline constexpr const char* audioBitrate = "audioBitrate";
inline constexpr const char* isExoticResolutionsAllowed = "isExoticResolutionsAllowed";
inline constexpr const char* zuvAddress = "zuvAddress";
inline constexpr const char* isClosedFromMainWindow = "isClosedFromMainWindow";
inline constexpr const char* mainWindowPosition = "mainWindowPosition";
inline constexpr const char* mainWindowSize = "mainWindowSize";
inline constexpr const char* minimumWindowPosition = "minimumWindowPosition";
inline constexpr const char* minimumWindowSize = "minimumWindowSize";

// Hand-set keys of our own. The credential cipher's key and initialisation vector (32
// hexadecimal digits each) and the service's login signing key are settings rather than constants
// in the program; their defaults are the values every earlier config.ini was written with.
inline constexpr const char* credentialsKey = "credentialsKey";
inline constexpr const char* credentialsIv = "credentialsIv";
inline constexpr const char* serviceSigningKey = "serviceSigningKey";
inline constexpr const char* testDevices = "testDevices";

} // namespace ConfigKeys

// The program version written to "appVersion" and shown in the main window title.
inline constexpr const char* programVersion = "1.1.0.6";
