<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>LangKeys</name>
    <message>
        <source>title.zuv-streamer</source>
        <translation>VIVidarorez</translation>
    </message>
    <message>
        <source>title.stream-settings</source>
        <translation>Impostazioni della diretta</translation>
    </message>
    <message>
        <source>label.video-devices</source>
        <translation>Videocamera</translation>
    </message>
    <message>
        <source>label.resolutions</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>label.audio-devices</source>
        <translation>Microfono</translation>
    </message>
    <message>
        <source>label.volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>label.auth-mode</source>
        <translation>Destinazione</translation>
    </message>
    <message>
        <source>label.auth-mode-zuv</source>
        <translation>Accesso al servizio</translation>
    </message>
    <message>
        <source>label.auth-mode-manual</source>
        <translation>URL e chiave manuali</translation>
    </message>
    <message>
        <source>label.stream-url</source>
        <translation>URL del server</translation>
    </message>
    <message>
        <source>label.stream-key</source>
        <translation>Chiave della diretta</translation>
    </message>
    <message>
        <source>label.login</source>
        <translation>Utente</translation>
    </message>
    <message>
        <source>label.password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>label.low-quality</source>
        <translation>Bassa qualità (connessioni lente)</translation>
    </message>
    <message>
        <source>label.instructions-link</source>
        <translation>&lt;a href="%1"&gt;Come configurare la diretta&lt;/a&gt;</translation>
    </message>
    <message>
        <source>button.show-stream-settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>button.minimal-view</source>
        <translation>Vista ridotta</translation>
    </message>
    <message>
        <source>button.start-stream</source>
        <translation>Avvia diretta</translation>
    </message>
    <message>
        <source>button.stop-stream</source>
        <translation>Ferma diretta</translation>
    </message>
    <message>
        <source>button.exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>button.not-exit</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>tooltip.minimal-view</source>
        <translation>Passa alla vista ridotta</translation>
    </message>
    <message>
        <source>tooltip.mute</source>
        <translation>Disattiva il microfono</translation>
    </message>
    <message>
        <source>tooltip.unmute</source>
        <translation>Riattiva il microfono</translation>
    </message>
    <message>
        <source>tooltip.show-main-window</source>
        <translation>Torna alla finestra principale</translation>
    </message>
    <message>
        <source>msg.no-devices-selected</source>
        <translation>Nessuna videocamera selezionata</translation>
    </message>
    <message>
        <source>msg.new-version-available</source>
        <translation>È disponibile una nuova versione. &lt;a href="%1"&gt;Scaricala qui&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>status.stream-on</source>
        <translation>In onda</translation>
    </message>
    <message>
        <source>status.stream-reconnection</source>
        <translation>Riconnessione</translation>
    </message>
    <message>
        <source>status.stream-off</source>
        <translation>Non in onda</translation>
    </message>
    <message>
        <source>prompt.exit</source>
        <translation>Vuoi uscire dal programma?</translation>
    </message>
    <message>
        <source>error.no-resolution-supported</source>
        <translation>La videocamera non offre nessuna risoluzione utilizzabile.</translation>
    </message>
    <message>
        <source>error.no-video-device-selected</source>
        <translation>Scegli una videocamera.</translation>
    </message>
    <message>
        <source>error.no-resolution-selected</source>
        <translation>Scegli una risoluzione.</translation>
    </message>
    <message>
        <source>error.camera-generic</source>
        <translation>La videocamera non risponde. Controlla che sia collegata e non usata da un altro programma.</translation>
    </message>
    <message>
        <source>error.microphone-generic</source>
        <translation>Il microfono non risponde. Controlla che sia collegato.</translation>
    </message>
    <message>
        <source>error.stream-generic</source>
        <translation>La diretta si è interrotta. Controlla la connessione a Internet.</translation>
    </message>
    <message>
        <source>error.stream-protocol-manual</source>
        <translation>Il server ha rifiutato la diretta. Controlla URL e chiave.</translation>
    </message>
    <message>
        <source>error.stream-protocol-zuv</source>
        <translation>Il server ha rifiutato la diretta. Riprova più tardi o contatta l'assistenza.</translation>
    </message>
    <message>
        <source>error.buffer-overflow</source>
        <translation>La connessione è troppo lenta per questa qualità. Prova la bassa qualità.</translation>
    </message>
    <message>
        <source>error.login-failed</source>
        <translation>Accesso non riuscito. Controlla utente e password.</translation>
    </message>
    <message>
        <source>error.login-attempts-exhausted</source>
        <translation>Troppi tentativi di accesso. Riprova tra %1 min %2 s.</translation>
    </message>
    <message>
        <source>error.stop-stream-to-change-settings</source>
        <translation>Ferma la diretta per cambiare le impostazioni.</translation>
    </message>
</context>
</TS>
