<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>LangKeys</name>
    <message>
        <source>title.zuv-streamer</source>
        <translation>VIVidarorez</translation>
    </message>
    <message>
        <source>title.stream-settings</source>
        <translation>Stream settings</translation>
    </message>
    <message>
        <source>label.video-devices</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>label.resolutions</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>label.audio-devices</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>label.volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>label.auth-mode</source>
        <translation>Destination</translation>
    </message>
    <message>
        <source>label.auth-mode-zuv</source>
        <translation>Sign in to the service</translation>
    </message>
    <message>
        <source>label.auth-mode-manual</source>
        <translation>Manual URL and key</translation>
    </message>
    <message>
        <source>label.stream-url</source>
        <translation>Server URL</translation>
    </message>
    <message>
        <source>label.stream-key</source>
        <translation>Stream key</translation>
    </message>
    <message>
        <source>label.login</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>label.password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>label.low-quality</source>
        <translation>Low quality (slow connections)</translation>
    </message>
    <message>
        <source>label.instructions-link</source>
        <translation>&lt;a href="%1"&gt;How to set up your stream&lt;/a&gt;</translation>
    </message>
    <message>
        <source>button.show-stream-settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>button.minimal-view</source>
        <translation>Minimal view</translation>
    </message>
    <message>
        <source>button.start-stream</source>
        <translation>Start streaming</translation>
    </message>
    <message>
        <source>button.stop-stream</source>
        <translation>Stop streaming</translation>
    </message>
    <message>
        <source>button.exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>button.not-exit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>tooltip.minimal-view</source>
        <translation>Switch to the minimal view</translation>
    </message>
    <message>
        <source>tooltip.mute</source>
        <translation>Mute the microphone</translation>
    </message>
    <message>
        <source>tooltip.unmute</source>
        <translation>Unmute the microphone</translation>
    </message>
    <message>
        <source>tooltip.show-main-window</source>
        <translation>Back to the main window</translation>
    </message>
    <message>
        <source>msg.no-devices-selected</source>
        <translation>No camera selected</translation>
    </message>
    <message>
        <source>msg.new-version-available</source>
        <translation>A new version is available. &lt;a href="%1"&gt;Download it here&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>status.stream-on</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>status.stream-reconnection</source>
        <translation>Reconnecting</translation>
    </message>
    <message>
        <source>status.stream-off</source>
        <translation>Off air</translation>
    </message>
    <message>
        <source>prompt.exit</source>
        <translation>Do you want to exit?</translation>
    </message>
    <message>
        <source>error.no-resolution-supported</source>
        <translation>The camera offers no usable resolution.</translation>
    </message>
    <message>
        <source>error.no-video-device-selected</source>
        <translation>Choose a camera.</translation>
    </message>
    <message>
        <source>error.no-resolution-selected</source>
        <translation>Choose a resolution.</translation>
    </message>
    <message>
        <source>error.camera-generic</source>
        <translation>The camera is not responding. Check that it is connected and not used by another program.</translation>
    </message>
    <message>
        <source>error.microphone-generic</source>
        <translation>The microphone is not responding. Check that it is connected.</translation>
    </message>
    <message>
        <source>error.stream-generic</source>
        <translation>The stream stopped. Check your Internet connection.</translation>
    </message>
    <message>
        <source>error.stream-protocol-manual</source>
        <translation>The server refused the stream. Check the URL and the key.</translation>
    </message>
    <message>
        <source>error.stream-protocol-zuv</source>
        <translation>The server refused the stream. Try again later or contact support.</translation>
    </message>
    <message>
        <source>error.buffer-overflow</source>
        <translation>The connection is too slow for this quality. Try low quality.</translation>
    </message>
    <message>
        <source>error.login-failed</source>
        <translation>Sign-in failed. Check your user name and password.</translation>
    </message>
    <message>
        <source>error.login-attempts-exhausted</source>
        <translation>Too many sign-in attempts. Try again in %1 min %2 s.</translation>
    </message>
    <message>
        <source>error.stop-stream-to-change-settings</source>
        <translation>Stop the stream to change the settings.</translation>
    </message>
</context>
</TS>
