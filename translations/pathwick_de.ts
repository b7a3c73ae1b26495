<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AskAmongDialog</name>
    <message>
        <source>Ask Among</source>
        <translation>Fragen zwischen</translation>
    </message>
    <message>
        <source>When this rule matches a link, the chooser asks which of the ticked browsers opens it. The rule&apos;s own browser comes first, and opens the link when there is no one to ask.</source>
        <translation>Wenn diese Regel auf einen Link zutrifft, fragt die Auswahl, welcher der angehakten Browser ihn öffnet. Der eigene Browser der Regel steht zuerst und öffnet den Link, wenn niemand gefragt werden kann.</translation>
    </message>
    <message>
        <source>Browsers to ask among</source>
        <translation>Browser, zwischen denen gefragt wird</translation>
    </message>
    <message>
        <source>%1 (not installed)</source>
        <translation>%1 (nicht installiert)</translation>
    </message>
    <message>
        <source>Open the one that is already running without asking, when only one is</source>
        <translation>Den bereits laufenden ohne Nachfrage öffnen, wenn nur einer läuft</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>Autostart</name>
    <message>
        <source>The program&apos;s own path cannot be written into a login entry: %1</source>
        <translation>Der Pfad des Programms lässt sich nicht in einen Anmeldeeintrag schreiben: %1</translation>
    </message>
    <message>
        <source>Cannot remove %1</source>
        <translation>%1 lässt sich nicht entfernen</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>Der Ordner %1 lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 lässt sich nicht schreiben: %2</translation>
    </message>
</context>
<context>
    <name>BundlePicker</name>
    <message>
        <source>%1 (not installed)</source>
        <translation>%1 (nicht installiert)</translation>
    </message>
    <message>
        <source>Browsers</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Anwendungen</translation>
    </message>
</context>
<context>
    <name>ChooserSection</name>
    <message>
        <source>Browsers in the chooser</source>
        <translation>Browser in der Auswahl</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Taste</translation>
    </message>
    <message>
        <source>No browsers found.</source>
        <translation>Keine Browser gefunden.</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>List the selected browser one place earlier in the chooser.</source>
        <translation>Den gewählten Browser in der Auswahl eine Stelle früher zeigen.</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>List the selected browser one place later in the chooser.</source>
        <translation>Den gewählten Browser in der Auswahl eine Stelle später zeigen.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Reset the chooser</source>
        <translation>Auswahl zurücksetzen</translation>
    </message>
    <message>
        <source>Show every browser in the order they were found, with the keys 1 to 9.</source>
        <translation>Jeden Browser in der gefundenen Reihenfolge zeigen, mit den Tasten 1 bis 9.</translation>
    </message>
    <message>
        <source>Untick a browser to leave it out of the chooser; a rule that asks among it still offers it. Type a letter or digit to give a browser its own key.</source>
        <translation>Entfernen Sie den Haken, um einen Browser aus der Auswahl zu nehmen; eine Regel, die unter ihm fragt, bietet ihn weiter an. Tippen Sie einen Buchstaben oder eine Ziffer, um einem Browser eine eigene Taste zu geben.</translation>
    </message>
    <message>
        <source>Ticked: %1 is in the chooser.</source>
        <translation>Angehakt: %1 steht in der Auswahl.</translation>
    </message>
    <message>
        <source>Key for %1</source>
        <translation>Taste für %1</translation>
    </message>
    <message>
        <source>The key that picks %1 in the chooser: a letter or digit.</source>
        <translation>Die Taste, die in der Auswahl %1 wählt: ein Buchstabe oder eine Ziffer.</translation>
    </message>
    <message>
        <source>“%1” cannot be a key: type a letter from A to Z or a digit.</source>
        <translation>„%1“ kann keine Taste sein: Tippen Sie einen Buchstaben von A bis Z oder eine Ziffer.</translation>
    </message>
    <message>
        <source>%1 is already the key of %2. Give that one another key first.</source>
        <translation>%1 ist schon die Taste von %2. Geben Sie diesem zuerst eine andere Taste.</translation>
    </message>
</context>
<context>
    <name>ChooserWindow</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Open Link With</source>
        <translation>Link öffnen mit</translation>
    </message>
    <message>
        <source>No browsers found.</source>
        <translation>Keine Browser gefunden.</translation>
    </message>
    <message>
        <source>Remember for %1</source>
        <translation>Für %1 merken</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>only from %1</source>
        <translation>nur von %1</translation>
    </message>
    <message>
        <source>this host (%1)</source>
        <translation>nur dieser Host (%1)</translation>
    </message>
    <message>
        <source>this site and its subdomains (*.%1)</source>
        <translation>diese Website und ihre Subdomains (*.%1)</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>Open in Private Window</source>
        <translation>In privatem Fenster öffnen</translation>
    </message>
    <message>
        <source>%1 · Private</source>
        <translation>%1 · Privat</translation>
    </message>
    <message>
        <source>%1, %2 profile</source>
        <translation>%1, Profil %2</translation>
    </message>
    <message>
        <source>%1, key %2</source>
        <translation>%1, Taste %2</translation>
    </message>
    <message>
        <source>%1, private window</source>
        <translation>%1, privates Fenster</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>%1 cannot be combined with other arguments</source>
        <translation>%1 lässt sich nicht mit anderen Argumenten verbinden</translation>
    </message>
    <message>
        <source>--explain needs a URL</source>
        <translation>--explain braucht eine URL</translation>
    </message>
    <message>
        <source>--source belongs after --explain URL</source>
        <translation>--source gehört hinter --explain URL</translation>
    </message>
    <message>
        <source>--source needs an application id</source>
        <translation>--source braucht die ID einer Anwendung</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unerwartetes Argument %1</translation>
    </message>
    <message>
        <source>Opens each link in the browser your rules choose.

Without arguments, starts Pathwick in the tray, or shows the settings window of
the Pathwick that is running. URLs and files are handed to the running Pathwick,
which the session bus starts when needed, and routed without a source
application; the command exits once they are delivered.
</source>
        <translation>Öffnet jeden Link in dem Browser, den Ihre Regeln wählen.

Ohne Argumente startet der Befehl Pathwick in der Systemleiste oder zeigt das
Einstellungsfenster des laufenden Pathwick. URLs und Dateien gehen an das
laufende Pathwick, das der Sitzungsbus bei Bedarf startet, und werden ohne
Quellanwendung weitergeleitet; der Befehl endet, sobald sie übergeben sind.
</translation>
    </message>
    <message>
        <source>%1 needs a file (- for standard input)</source>
        <translation>%1 braucht eine Datei (- für die Standardeingabe)</translation>
    </message>
    <message>
        <source>--merge belongs after --import FILE</source>
        <translation>--merge gehört hinter --import DATEI</translation>
    </message>
    <message>
        <source>Usage: pathwick [URL|FILE]...
  or:  pathwick --explain URL [--source APP-ID]...
  or:  pathwick --import FILE [--merge]
  or:  pathwick OPTION
</source>
        <extracomment>The synopsis of pathwick --help. Keep &quot;pathwick&quot; and the options as they are; &quot;URL&quot;, &quot;FILE&quot; and &quot;APP-ID&quot; may be translated.</extracomment>
        <translation>Aufruf: pathwick [URL|DATEI]...
   oder: pathwick --explain URL [--source APP-ID]...
   oder: pathwick --import DATEI [--merge]
   oder: pathwick OPTION
</translation>
    </message>
    <message>
        <source>Options:
      --explain URL      show how URL would be rewritten and which rule and
                         pattern would decide where it goes, opening nothing
                         and changing nothing
      --source APP-ID    with --explain: as if the link came from APP-ID (may be
                         given more than once)
      --check            list the rules that can never decide where a link goes
                         (an earlier rule always decides first, an exact
                         duplicate, no pattern that compiles), with the reason;
                         exits with 1 when it finds any
      --validate FILE    check a rules document (FILE - is standard input):
                         one line per problem, FILE: rule N (id ...): field:
                         what is wrong, and exit status 1 when there is any;
                         an expression that does not compile is a warning
      --export [FILE]    write your rules and settings as a rules document to
                         FILE, or to standard output
      --import FILE      check the rules document FILE (- is standard input)
                         and, only when it is good, make its rules, fallback
                         and settings yours; what you had is kept beside the
                         settings file as Pathwick.conf.before-import-TIME
      --merge            with --import: add the rules whose id is new and
                         replace those whose id you have, removing none
      --list-browsers    list the browsers Pathwick can open links in: id, name
                         and desktop file, separated by tabs, and under each
                         its profiles: TAB profile TAB key TAB name
      --list-apps        list the applications a rule can be limited to, in the
                         same form
      --restore-default  make the browser that was the default before Pathwick
                         made itself the default the default again
      --ask-next         make the next link that arrives ask which browser
                         opens it, whatever the rules say (for a keyboard
                         shortcut; the bus action ask-next does the same)
      --service          run as the session&apos;s link service (what D-Bus and the
                         login autostart entry start)
  -h, --help             show this help and exit
      --version          show the version and exit
</source>
        <extracomment>The options of pathwick --help: keep the options themselves and their columns, descriptions start in column 26 and end by column 80.</extracomment>
        <translation>Optionen:
      --explain URL      zeigen, wie URL umgeschrieben würde und welche Regel
                         und welches Muster über ihr Ziel entschieden; nichts
                         wird geöffnet, nichts geändert
      --source APP-ID    mit --explain: als käme der Link von APP-ID (auch
                         mehrmals)
      --check            die Regeln auflisten, die nie über einen Link
                         entscheiden können (eine frühere Regel entscheidet
                         immer zuerst, ein genaues Duplikat, kein Muster, das
                         sich übersetzen lässt), mit dem Grund; endet mit 1,
                         wenn es welche findet
      --validate DATEI   ein Regeldokument prüfen (DATEI - ist die
                         Standardeingabe): eine Zeile je Problem, DATEI: rule N
                         (id ...): Feld: was falsch ist, und Status 1, wenn es
                         eines gibt; ein Ausdruck, der sich nicht übersetzen
                         lässt, ist nur eine Warnung
      --export [DATEI]   Ihre Regeln und Einstellungen als Regeldokument in
                         DATEI schreiben, sonst in die Standardausgabe
      --import DATEI     das Regeldokument DATEI prüfen (- ist die
                         Standardeingabe) und nur, wenn es fehlerfrei ist, seine
                         Regeln, seinen Ersatzbrowser und seine Einstellungen
                         übernehmen; die bisherigen bleiben neben der
                         Einstellungsdatei als Pathwick.conf.before-import-ZEIT
      --merge            mit --import: Regeln mit neuer ID hinzufügen, die mit
                         bekannter ID ersetzen und keine entfernen
      --list-browsers    die Browser auflisten, in denen Pathwick Links öffnen
                         kann: ID, Name und Desktop-Datei, durch Tabulatoren
                         getrennt, darunter ihre Profile: TAB Profil TAB
                         Schlüssel TAB Name
      --list-apps        die Anwendungen auflisten, auf die sich eine Regel
                         beschränken lässt, in derselben Form
      --restore-default  den Browser wieder zum Standard machen, der es war,
                         bevor Pathwick sich selbst dazu gemacht hat
      --ask-next         beim nächsten Link, der ankommt, fragen, welcher
                         Browser ihn öffnet, was immer die Regeln sagen (für
                         ein Tastenkürzel; die Bus-Aktion ask-next tut dasselbe)
      --service          als Link-Dienst der Sitzung laufen (so starten D-Bus
                         und der Autostart-Eintrag der Anmeldung Pathwick)
  -h, --help             diese Hilfe zeigen und beenden
      --version          die Version zeigen und beenden
</translation>
    </message>
</context>
<context>
    <name>DroppedLinkNotice</name>
    <message>
        <source>No browser for %1</source>
        <translation>Kein Browser für %1</translation>
    </message>
    <message>
        <source>No rule matches the link and no fallback browser is set.</source>
        <translation>Keine Regel passt zu dem Link, und kein Ersatzbrowser ist eingestellt.</translation>
    </message>
    <message>
        <source>Choose Browser…</source>
        <translation>Browser wählen …</translation>
    </message>
    <message>
        <source>The browser %1 is not installed, and no fallback browser can open the link.</source>
        <translation>Der Browser %1 ist nicht installiert, und kein Ersatzbrowser kann den Link öffnen.</translation>
    </message>
</context>
<context>
    <name>GnomeShellExtension</name>
    <message>
        <source>the Pathwick extension of GNOME Shell</source>
        <translation>die Pathwick-Erweiterung von GNOME Shell</translation>
    </message>
</context>
<context>
    <name>LinksSection</name>
    <message>
        <source>Unwrap Redirect Links</source>
        <translation>Weiterleitungen auspacken</translation>
    </message>
    <message>
        <source>Route the link that a mail or chat redirect (such as Safe Links) carries, by its own address, and open it directly.</source>
        <translation>Den Link, den eine Weiterleitung aus Mail oder Chat (etwa Safe Links) enthält, nach seiner eigenen Adresse weiterleiten und direkt öffnen.</translation>
    </message>
    <message>
        <source>Remove Tracking Parameters</source>
        <translation>Tracking-Parameter entfernen</translation>
    </message>
    <message>
        <source>Remove tracking parameters such as utm_source and fbclid from links before they are routed and opened.</source>
        <translation>Tracking-Parameter wie utm_source und fbclid aus Links entfernen, bevor sie weitergeleitet und geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>ManagedRulesSection</name>
    <message>
        <source>Managed rules could not be read, so they do not apply: %1</source>
        <translation>Verwaltete Regeln konnten nicht gelesen werden und gelten daher nicht: %1</translation>
    </message>
    <message>
        <source>fallback browser %1</source>
        <translation>Ersatzbrowser %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keiner</translation>
    </message>
    <message>
        <source>ask every time</source>
        <translation>jedes Mal fragen</translation>
    </message>
    <message>
        <source>no asking</source>
        <translation>nicht fragen</translation>
    </message>
    <message>
        <source>links unwrapped</source>
        <translation>Weiterleitungen ausgepackt</translation>
    </message>
    <message>
        <source>links not unwrapped</source>
        <translation>Weiterleitungen nicht ausgepackt</translation>
    </message>
    <message>
        <source>tracking removed</source>
        <translation>Tracking-Parameter entfernt</translation>
    </message>
    <message>
        <source>tracking kept</source>
        <translation>Tracking-Parameter behalten</translation>
    </message>
    <message>
        <source>Set by your administrator: %1</source>
        <translation>Von Ihrer Administration festgelegt: %1</translation>
    </message>
</context>
<context>
    <name>MenuBarManager</name>
    <message>
        <source>Pathwick</source>
        <translation>Pathwick</translation>
    </message>
    <message>
        <source>Ask for the Next Link</source>
        <translation>Beim nächsten Link fragen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Pathwick</source>
        <translation>Pathwick beenden</translation>
    </message>
    <message>
        <source>Pathwick — Settings</source>
        <translation>Pathwick – Einstellungen</translation>
    </message>
    <message>
        <source>No browser configured</source>
        <translation>Kein Browser eingestellt</translation>
    </message>
    <message>
        <source>A browser sent a link back to Pathwick</source>
        <translation>Ein Browser hat einen Link an Pathwick zurückgegeben</translation>
    </message>
    <message>
        <source>Nothing shows Pathwick&apos;s icon: %1 Links are still routed; run pathwick again to open these settings. On GNOME, the AppIndicator extension shows the icon.</source>
        <translation>Nichts zeigt das Symbol von Pathwick: %1 Links werden weiter weitergeleitet; starten Sie pathwick erneut, um diese Einstellungen zu öffnen. Unter GNOME zeigt die Erweiterung AppIndicator das Symbol in der Systemleiste.</translation>
    </message>
    <message>
        <source>Switch On</source>
        <translation>Einschalten</translation>
    </message>
    <message>
        <source>Without %1, Pathwick cannot tell which window is in front or whether Shift is held.</source>
        <translation>Ohne %1 weiß Pathwick nicht, welches Fenster vorn ist und ob die Umschalttaste gedrückt ist.</translation>
    </message>
    <message>
        <source>GNOME Shell sees %1 after you log in again; until then Pathwick cannot tell which window is in front or whether Shift is held.</source>
        <translation>GNOME Shell sieht %1 erst nach der nächsten Anmeldung; bis dahin weiß Pathwick nicht, welches Fenster vorn ist und ob die Umschalttaste gedrückt ist.</translation>
    </message>
    <message>
        <source>GNOME Shell could not run %1; its log (journalctl --user) says why.</source>
        <translation>GNOME Shell konnte %1 nicht ausführen; sein Protokoll (journalctl --user) sagt, warum.</translation>
    </message>
</context>
<context>
    <name>MenuBarView</name>
    <message>
        <source>Pathwick</source>
        <translation>Pathwick</translation>
    </message>
    <message>
        <source>by Zorvet</source>
        <translation>von Zorvet</translation>
    </message>
    <message>
        <source>Last Intercept</source>
        <translation>Letzter Link</translation>
    </message>
    <message>
        <source>No URLs intercepted yet.</source>
        <translation>Noch kein Link angekommen.</translation>
    </message>
    <message>
        <source>Last link, not opened</source>
        <translation>Letzter Link, nicht geöffnet</translation>
    </message>
    <message>
        <source>Open in Fallback</source>
        <translation>Im Ersatzbrowser öffnen</translation>
    </message>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>No rules — open Settings to add one.</source>
        <translation>Keine Regeln – in den Einstellungen eine hinzufügen.</translation>
    </message>
    <message>
        <source>not installed</source>
        <translation>nicht installiert</translation>
    </message>
    <message>
        <source>Ask for the Next Link</source>
        <translation>Beim nächsten Link fragen</translation>
    </message>
    <message>
        <source>App Rule</source>
        <translation>Anwendungsregel</translation>
    </message>
    <message>
        <source>→ %1</source>
        <translation>→ %1</translation>
    </message>
    <message>
        <source>+ %1 more in Settings</source>
        <translation>+ %1 weitere in den Einstellungen</translation>
    </message>
    <message>
        <source>Source: unknown</source>
        <translation>Quelle: unbekannt</translation>
    </message>
    <message>
        <source>Source: %1</source>
        <translation>Quelle: %1</translation>
    </message>
    <message>
        <source>Sources: sender only, no window in front is known</source>
        <translation>Quellen: nur der Absender, kein Fenster im Vordergrund bekannt</translation>
    </message>
    <message>
        <source>Sources: sender, last active and front window (%1)</source>
        <translation>Quellen: Absender, zuletzt aktives und vorderstes Fenster (%1)</translation>
    </message>
    <message>
        <source>Unwrapped from %1</source>
        <translation>Ausgepackt aus %1</translation>
    </message>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message>
        <source>%1 min ago</source>
        <translation>vor %1 Min.</translation>
    </message>
    <message>
        <source>%1 h ago</source>
        <translation>vor %1 Std.</translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation>vor %1 Tagen</translation>
    </message>
    <message>
        <source>%1 → %2</source>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <source>%1, asked which browser</source>
        <translation>%1, nach dem Browser gefragt</translation>
    </message>
    <message>
        <source>%1, not opened</source>
        <translation>%1, nicht geöffnet</translation>
    </message>
    <message>
        <source>%1, from %2</source>
        <translation>%1, von %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>No rules yet: every link goes to the fallback browser</source>
        <translation>Noch keine Regeln: jeder Link geht an den Ersatzbrowser</translation>
    </message>
    <message>
        <source>Every rule is switched off: every link goes to the fallback browser</source>
        <translation>Jede Regel ist ausgeschaltet: jeder Link geht an den Ersatzbrowser</translation>
    </message>
    <message>
        <source>%1 of %2 rules on</source>
        <translation>%1 von %2 Regeln eingeschaltet</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>opens in %1</source>
        <translation>öffnet in %1</translation>
    </message>
    <message>
        <source>in a private window</source>
        <translation>in einem privaten Fenster</translation>
    </message>
    <message>
        <source>%1 is not installed</source>
        <translation>%1 ist nicht installiert</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>ausgeschaltet</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit Pathwick</source>
        <translation>Pathwick beenden</translation>
    </message>
    <message>
        <source>Recent Links…</source>
        <translation>Letzte Links …</translation>
    </message>
    <message>
        <source>Recent Links</source>
        <translation>Letzte Links</translation>
    </message>
    <message>
        <source>The last links that went through, and what was decided for each</source>
        <translation>Die zuletzt angekommenen Links und was für jeden entschieden wurde</translation>
    </message>
    <message>
        <source>Set by your administrator</source>
        <translation>Von Ihrer Administration festgelegt</translation>
    </message>
</context>
<context>
    <name>PickerPopup</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>PreferencesPage</name>
    <message>
        <source>Choose fallback browser…</source>
        <translation>Ersatzbrowser wählen …</translation>
    </message>
    <message>
        <source>Ask Every Time</source>
        <translation>Jedes Mal fragen</translation>
    </message>
    <message>
        <source>Private</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source>Open links no rule catches in a private window.</source>
        <translation>Links, die keine Regel fängt, in einem privaten Fenster öffnen.</translation>
    </message>
    <message>
        <source>Fallback:</source>
        <translation>Ersatzbrowser:</translation>
    </message>
    <message>
        <source>Links:</source>
        <translation>Links:</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tipps</translation>
    </message>
    <message>
        <source>Show or hide the getting started help panel in Settings.</source>
        <translation>Die Hilfe für den Anfang in den Einstellungen zeigen oder verbergen.</translation>
    </message>
    <message>
        <source>Debug Mode</source>
        <translation>Fehlersuche</translation>
    </message>
    <message>
        <source>Show how the last link was routed in the tray panel.</source>
        <translation>Im Menü der Systemleiste zeigen, wie der letzte Link weitergeleitet wurde.</translation>
    </message>
    <message>
        <source>Start at Login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Start Pathwick in the tray when you log in.</source>
        <translation>Pathwick beim Anmelden in der Systemleiste starten.</translation>
    </message>
    <message>
        <source>Switched on with Set as Default Browser: a link sent while Pathwick is not running is lost when the program that sent it quits before Pathwick has started. You can switch it off.</source>
        <translation>Mit „Als Standardbrowser festlegen“ eingeschaltet: Ein Link, der gesendet wird, während Pathwick nicht läuft, geht verloren, wenn das Programm, das ihn sendet, sich beendet, bevor Pathwick gestartet ist. Sie können es ausschalten.</translation>
    </message>
    <message>
        <source>General:</source>
        <translation>Allgemein:</translation>
    </message>
    <message>
        <source>Chooser:</source>
        <translation>Auswahl:</translation>
    </message>
    <message>
        <source>Set by your administrator</source>
        <translation>Von Ihrer Administration festgelegt</translation>
    </message>
</context>
<context>
    <name>PreviousDefault</name>
    <message>
        <source>No previous default browser was recorded. Pathwick records it when it makes itself the default browser.</source>
        <translation>Es ist kein früherer Standardbrowser vermerkt. Pathwick vermerkt ihn, wenn es sich selbst zum Standardbrowser macht.</translation>
    </message>
    <message>
        <source>%1 is no longer installed, so it cannot be made the default browser again.</source>
        <translation>%1 ist nicht mehr installiert und lässt sich daher nicht wieder zum Standardbrowser machen.</translation>
    </message>
    <message>
        <source>The previous default browser could not be restored: %1</source>
        <translation>Der frühere Standardbrowser ließ sich nicht wiederherstellen: %1</translation>
    </message>
</context>
<context>
    <name>RecentLinksPage</name>
    <message>
        <source>Asked which browser</source>
        <translation>Nach dem Browser gefragt</translation>
    </message>
    <message>
        <source>Not opened</source>
        <translation>Nicht geöffnet</translation>
    </message>
    <message>
        <source>The last %1 links that went through, newest first.</source>
        <translation>Die letzten %1 Links, die bei Pathwick ankamen, die neuesten zuerst.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Clear Recent Links</source>
        <translation>Letzte Links leeren</translation>
    </message>
    <message>
        <source>Forget every recent link, also those kept on disk</source>
        <translation>Alle letzten Links vergessen, auch die auf dem Datenträger gespeicherten</translation>
    </message>
    <message>
        <source>Recent Links</source>
        <translation>Letzte Links</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Decision</source>
        <translation>Entscheidung</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>Browser</translation>
    </message>
    <message>
        <source>No links have gone through yet. Each link you open appears here, with what Pathwick decided for it.</source>
        <translation>Noch ist kein Link angekommen. Jeder Link, den Sie öffnen, erscheint hier, mit dem, was Pathwick für ihn entschieden hat.</translation>
    </message>
    <message>
        <source>Open Again in…</source>
        <translation>Erneut öffnen in …</translation>
    </message>
    <message>
        <source>Open Again in</source>
        <translation>Erneut öffnen in</translation>
    </message>
    <message>
        <source>Make a Rule…</source>
        <translation>Regel erstellen …</translation>
    </message>
    <message>
        <source>Make a Rule</source>
        <translation>Regel erstellen</translation>
    </message>
    <message>
        <source>A rule for this link&apos;s site, from the application it came from</source>
        <translation>Eine Regel für die Website dieses Links, aus der Anwendung, aus der er kam</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Test This Link</source>
        <translation>Diesen Link testen</translation>
    </message>
    <message>
        <source>Show in Test a Link what the rules decide for this link now</source>
        <translation>Unter „Link testen“ zeigen, was die Regeln jetzt für diesen Link entscheiden</translation>
    </message>
    <message>
        <source>Keep Across Restarts</source>
        <translation>Über Neustarts hinweg behalten</translation>
    </message>
    <message>
        <source>Keep the recent links in a file only you can read, so that they are still here after Pathwick restarts. Off, they are forgotten when Pathwick quits.</source>
        <translation>Die letzten Links in einer Datei behalten, die nur Sie lesen können, damit sie nach einem Neustart von Pathwick noch da sind. Aus: Sie werden vergessen, wenn Pathwick beendet wird.</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>No browsers found</source>
        <translation>Keine Browser gefunden</translation>
    </message>
</context>
<context>
    <name>RegexValidation</name>
    <message>
        <source>syntax error</source>
        <translation>Syntaxfehler</translation>
    </message>
    <message>
        <source>unrecognized backslash escape sequence</source>
        <translation>unbekannte Escape-Sequenz mit Backslash</translation>
    </message>
    <message>
        <source>invalid Unicode property</source>
        <translation>ungültige Unicode-Eigenschaft</translation>
    </message>
    <message>
        <source>unsupported regular expression feature</source>
        <translation>nicht unterstützte Funktion regulärer Ausdrücke</translation>
    </message>
    <message>
        <source>unbalanced parentheses</source>
        <translation>Klammern nicht ausgeglichen</translation>
    </message>
    <message>
        <source>number too large</source>
        <translation>Zahl zu groß</translation>
    </message>
    <message>
        <source>invalid {min,max} repetition</source>
        <translation>ungültige Wiederholung {min,max}</translation>
    </message>
    <message>
        <source>in {min,max} the maximum is less than the minimum</source>
        <translation>in {min,max} ist das Maximum kleiner als das Minimum</translation>
    </message>
    <message>
        <source>back-reference to a group that does not exist</source>
        <translation>Rückverweis auf eine Gruppe, die es nicht gibt</translation>
    </message>
    <message>
        <source>invalid match mode flag</source>
        <translation>ungültiger Modus-Schalter</translation>
    </message>
    <message>
        <source>look-behind must have a bounded maximum length</source>
        <translation>ein Lookbehind braucht eine begrenzte größte Länge</translation>
    </message>
    <message>
        <source>a character set cannot contain strings</source>
        <translation>eine Zeichenklasse kann keine Zeichenketten enthalten</translation>
    </message>
    <message>
        <source>missing closing bracket</source>
        <translation>schließende Klammer fehlt</translation>
    </message>
    <message>
        <source>character range is out of order</source>
        <translation>Zeichenbereich in falscher Reihenfolge</translation>
    </message>
    <message>
        <source>octal character constant above \0377</source>
        <translation>oktale Zeichenkonstante über \0377</translation>
    </message>
    <message>
        <source>backtracking stack overflow</source>
        <translation>Überlauf des Backtracking-Stapels</translation>
    </message>
    <message>
        <source>matching took too long</source>
        <translation>der Vergleich hat zu lange gedauert</translation>
    </message>
    <message>
        <source>matching was stopped</source>
        <translation>der Vergleich wurde abgebrochen</translation>
    </message>
    <message>
        <source>matcher used in an invalid state</source>
        <translation>Vergleicher in ungültigem Zustand benutzt</translation>
    </message>
    <message>
        <source>internal error of the regular expression engine</source>
        <translation>interner Fehler der Engine für reguläre Ausdrücke</translation>
    </message>
    <message>
        <source>expression too large or too complex</source>
        <translation>Ausdruck zu groß oder zu verwickelt</translation>
    </message>
    <message>
        <source>invalid capture group name</source>
        <translation>ungültiger Name einer Gruppe</translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation>nicht genug Speicher</translation>
    </message>
    <message>
        <source>the expression could not be compiled (%1)</source>
        <translation>der Ausdruck ließ sich nicht übersetzen (%1)</translation>
    </message>
    <message>
        <source>%1 at character %2</source>
        <translation>%1 bei Zeichen %2</translation>
    </message>
    <message>
        <source>Invalid regex &apos;%1&apos;: %2</source>
        <translation>Ungültiger regulärer Ausdruck „%1“: %2</translation>
    </message>
    <message>
        <source>A comma outside {…}, […] and (…) separates patterns; write \, for a comma elsewhere in an expression.</source>
        <translation>Ein Komma außerhalb von {…}, […] und (…) trennt Muster; für ein Komma an anderer Stelle in einem Ausdruck \, schreiben.</translation>
    </message>
</context>
<context>
    <name>RuleCheck</name>
    <message>
        <source>The rule can decide where links go.</source>
        <translation>Die Regel kann entscheiden, wohin Links gehen.</translation>
    </message>
    <message>
        <source>Each of the %1 rules can decide where links go.</source>
        <translation>Jede der %1 Regeln kann entscheiden, wohin Links gehen.</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <extracomment>Joins the last of several rules to the ones before it: &quot;rule 1, rule 2 and rule 3&quot;.</extracomment>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>rule %1</source>
        <translation>Regel %1</translation>
    </message>
    <message>
        <source>rule %1 &quot;%2&quot;</source>
        <translation>Regel %1 „%2“</translation>
    </message>
    <message>
        <source>never reached: %1 catches every link it would</source>
        <translation>nie erreicht: %1 fängt jeden Link ab, den sie abfangen würde</translation>
    </message>
    <message>
        <source>never reached: %1 catch every link it would</source>
        <translation>nie erreicht: %1 fangen jeden Link ab, den sie abfangen würde</translation>
    </message>
    <message>
        <source>may never be reached: %1 catches every link it would</source>
        <translation>wird womöglich nie erreicht: %1 fängt jeden Link ab, den sie abfangen würde</translation>
    </message>
    <message>
        <source>may never be reached: %1 catch every link it would</source>
        <translation>wird womöglich nie erreicht: %1 fangen jeden Link ab, den sie abfangen würde</translation>
    </message>
    <message>
        <source>duplicate of %1</source>
        <translation>Duplikat von %1</translation>
    </message>
    <message>
        <source>never matches: none of its regular expressions compiles</source>
        <translation>passt nie: keiner ihrer regulären Ausdrücke lässt sich übersetzen</translation>
    </message>
</context>
<context>
    <name>RuleCheckMarks</name>
    <message>
        <source>never reached</source>
        <translation>nie erreicht</translation>
    </message>
    <message>
        <source>may never be reached</source>
        <translation>wird womöglich nie erreicht</translation>
    </message>
    <message>
        <source>duplicate</source>
        <translation>Duplikat</translation>
    </message>
    <message>
        <source>never matches</source>
        <translation>passt nie</translation>
    </message>
</context>
<context>
    <name>RuleEditorView</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
    <message>
        <source>Cancel (%1)</source>
        <translation>Abbrechen (%1)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Optional label</source>
        <translation>Bezeichnung, nach Wunsch</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Any app</source>
        <translation>Jede Anwendung</translation>
    </message>
    <message>
        <source>Rule only fires when a URL is opened by this app.</source>
        <translation>Die Regel greift nur, wenn diese Anwendung die URL öffnet.</translation>
    </message>
    <message>
        <source>From app:</source>
        <translation>Von Anwendung:</translation>
    </message>
    <message>
        <source>Match:</source>
        <translation>Vergleich:</translation>
    </message>
    <message>
        <source>Pattern:</source>
        <translation>Muster:</translation>
    </message>
    <message>
        <source>Choose browser…</source>
        <translation>Browser wählen …</translation>
    </message>
    <message>
        <source>Private window</source>
        <translation>Privates Fenster</translation>
    </message>
    <message>
        <source>Open in:</source>
        <translation>Öffnen in:</translation>
    </message>
    <message>
        <source>Pathwick cannot open a private window in this browser.</source>
        <translation>Pathwick kann in diesem Browser kein privates Fenster öffnen.</translation>
    </message>
    <message>
        <source>Matches if the full URL contains any listed value (case-insensitive). Separate values with commas or new lines.</source>
        <translation>Passt, wenn die ganze URL einen der Werte enthält (ohne Unterschied von Groß- und Kleinschreibung). Werte durch Kommas oder neue Zeilen trennen.</translation>
    </message>
    <message>
        <source>Matches if the full URL starts with any listed value. Separate values with commas or new lines.</source>
        <translation>Passt, wenn die ganze URL mit einem der Werte beginnt. Werte durch Kommas oder neue Zeilen trennen.</translation>
    </message>
    <message>
        <source>e.g.</source>
        <translation>z. B.</translation>
    </message>
    <message>
        <source> — or leave empty to match all URLs</source>
        <translation> – oder leer lassen für alle URLs</translation>
    </message>
    <message>
        <source>Leave empty to match all URLs from this app.</source>
        <translation>Leer lassen für alle URLs aus dieser Anwendung.</translation>
    </message>
    <message>
        <source>Edit Rule</source>
        <translation>Regel bearbeiten</translation>
    </message>
    <message>
        <source>Add Rule</source>
        <translation>Regel hinzufügen</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Änderungen sichern</translation>
    </message>
    <message>
        <source>Matches if the hostname exactly equals any listed value; *.example.com also matches every subdomain of example.com. Separate values with commas or new lines.</source>
        <translation>Passt, wenn der Hostname genau einem der Werte gleicht; *.example.com passt auch auf jede Subdomain von example.com. Werte durch Kommas oder neue Zeilen trennen.</translation>
    </message>
    <message>
        <source>Matches if the full URL matches any listed regular expression. Separate values with commas or new lines; a comma inside {…}, […] or (…), or written \, stays in its expression.</source>
        <translation>Passt, wenn einer der regulären Ausdrücke in der ganzen URL einen Treffer findet. Werte durch Kommas oder neue Zeilen trennen; ein Komma in {…}, […] oder (…) oder als \, geschrieben bleibt im Ausdruck.</translation>
    </message>
    <message>
        <source>Edit “%1”</source>
        <translation>„%1“ bearbeiten</translation>
    </message>
    <message>
        <source>Add “%1”</source>
        <translation>„%1“ hinzufügen</translation>
    </message>
    <message>
        <source>Ask Among…</source>
        <translation>Fragen zwischen…</translation>
    </message>
    <message>
        <source>Ask Among</source>
        <translation>Fragen zwischen</translation>
    </message>
    <message>
        <source>Let the chooser ask which of several browsers opens the links this rule matches.</source>
        <translation>Die Auswahl fragen lassen, welcher von mehreren Browsern die Links öffnet, auf die diese Regel zutrifft.</translation>
    </message>
</context>
<context>
    <name>RuleRow</name>
    <message>
        <source>Drag to reorder</source>
        <translation>Ziehen, um die Reihenfolge zu ändern</translation>
    </message>
    <message>
        <source>·</source>
        <translation>·</translation>
    </message>
    <message>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <source>not installed</source>
        <translation>nicht installiert</translation>
    </message>
    <message>
        <source>Drag to reorder; Alt+Up and Alt+Down move the selected rule</source>
        <translation>Ziehen, um die Reihenfolge zu ändern; Alt+Hoch und Alt+Runter verschieben die gewählte Regel</translation>
    </message>
    <message>
        <source>%1 is not installed</source>
        <translation>%1 ist nicht installiert</translation>
    </message>
    <message>
        <source>contains %1</source>
        <translation>enthält %1</translation>
    </message>
    <message>
        <source>host is %1</source>
        <translation>Host ist %1</translation>
    </message>
    <message>
        <source>starts with %1</source>
        <translation>beginnt mit %1</translation>
    </message>
    <message>
        <source>matches the regular expression %1</source>
        <translation>passt auf den regulären Ausdruck %1</translation>
    </message>
    <message>
        <source>every link</source>
        <translation>jeder Link</translation>
    </message>
    <message>
        <source>the pattern never matches: %1</source>
        <translation>das Muster passt nie: %1</translation>
    </message>
    <message>
        <source>opens in %1</source>
        <translation>öffnet in %1</translation>
    </message>
    <message>
        <source>%1 profile</source>
        <translation>Profil %1</translation>
    </message>
    <message>
        <source>in a private window</source>
        <translation>in einem privaten Fenster</translation>
    </message>
    <message>
        <source>from %1</source>
        <translation>von %1</translation>
    </message>
    <message>
        <source>switched off</source>
        <translation>ausgeschaltet</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A rule&apos;s title, then what it does: &quot;Work sites: contains wiki.example.com, opens in Firefox&quot;.</extracomment>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Set by your administrator</source>
        <translation>Von Ihrer Administration festgelegt</translation>
    </message>
</context>
<context>
    <name>RuleTitle</name>
    <message>
        <source>Private</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source>asks among %1</source>
        <translation>fragt zwischen %1</translation>
    </message>
    <message>
        <source>Contains</source>
        <translation>Enthält</translation>
    </message>
    <message>
        <source>Domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>Starts With</source>
        <translation>Beginnt mit</translation>
    </message>
    <message>
        <source>Regex</source>
        <translation>Regulärer Ausdruck</translation>
    </message>
</context>
<context>
    <name>RulesCommands</name>
    <message>
        <source>cannot read standard input: %1</source>
        <translation>die Standardeingabe kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>standard input holds more than %1 bytes, more than a rules document can</source>
        <translation>die Standardeingabe enthält mehr als %1 Bytes, mehr als ein Regeldokument fassen kann</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: Datei nicht gefunden</translation>
    </message>
    <message>
        <source>the stored rules hold text that cannot be written as UTF-8</source>
        <translation>die gespeicherten Regeln enthalten Text, der sich nicht als UTF-8 schreiben lässt</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>in die Standardausgabe kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>nothing was imported</source>
        <translation>nichts wurde importiert</translation>
    </message>
    <message>
        <source>the settings file cannot be written; nothing was imported</source>
        <translation>die Datei der Einstellungen kann nicht geschrieben werden; nichts wurde importiert</translation>
    </message>
</context>
<context>
    <name>RulesDocument</name>
    <message>
        <source>missing key &quot;%1&quot;</source>
        <translation>Schlüssel &quot;%1&quot; fehlt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a string</source>
        <translation>&quot;%1&quot; ist keine Zeichenkette</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>not a string</source>
        <translation>keine Zeichenkette</translation>
    </message>
    <message>
        <source>a target is not a JSON object</source>
        <translation>ein Ziel ist kein JSON-Objekt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty</source>
        <translation>&quot;%1&quot; ist leer</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a Boolean</source>
        <translation>&quot;%1&quot; ist kein Wahrheitswert</translation>
    </message>
    <message>
        <source>not a UUID: %1</source>
        <translation>keine UUID: %1</translation>
    </message>
    <message>
        <source>unknown match type &quot;%1&quot; (one of Contains, Domain, Starts With, Regex)</source>
        <translation>unbekannte Art des Vergleichs &quot;%1&quot; (eine von Contains, Domain, Starts With, Regex, für einen regulären Ausdruck)</translation>
    </message>
    <message>
        <source>not true or false</source>
        <translation>nicht true oder false</translation>
    </message>
    <message>
        <source>not an array</source>
        <translation>kein Array</translation>
    </message>
    <message>
        <source>target %1: %2</source>
        <translation>Ziel %1: %2</translation>
    </message>
    <message>
        <source>null</source>
        <translation>null</translation>
    </message>
    <message>
        <source>a Boolean</source>
        <translation>ein Wahrheitswert</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>eine Zahl</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>eine Zeichenkette</translation>
    </message>
    <message>
        <source>an array</source>
        <translation>ein Array</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>ein Objekt</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nichts</translation>
    </message>
    <message>
        <source>not a string but %1</source>
        <translation>keine Zeichenkette, sondern %1</translation>
    </message>
    <message>
        <source>not true or false but %1</source>
        <translation>nicht true oder false, sondern %1</translation>
    </message>
    <message>
        <source>unknown key</source>
        <translation>unbekannter Schlüssel</translation>
    </message>
    <message>
        <source>missing; a rules document says &quot;%1&quot;</source>
        <translation>fehlt; in einem Regeldokument steht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1, not &quot;%2&quot;</source>
        <translation>%1, nicht &quot;%2&quot;</translation>
    </message>
    <message>
        <source>not a version number</source>
        <translation>keine Versionsnummer</translation>
    </message>
    <message>
        <source>%1 is newer than this Pathwick reads (%2)</source>
        <translation>%1 ist neuer, als dieses Pathwick lesen kann (%2)</translation>
    </message>
    <message>
        <source>not an array but %1</source>
        <translation>kein Array, sondern %1</translation>
    </message>
    <message>
        <source>the same as rule %1&apos;s</source>
        <translation>dieselbe wie die von Regel %1</translation>
    </message>
    <message>
        <source>not an object but %1</source>
        <translation>kein Objekt, sondern %1</translation>
    </message>
    <message>
        <source>rule %1 (no id)</source>
        <translation>Regel %1 (ohne id)</translation>
    </message>
    <message>
        <source>rule %1 (id %2)</source>
        <translation>Regel %1 (id %2)</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation>kein JSON: %1 bei Byte %2</translation>
    </message>
    <message>
        <source>not a JSON object</source>
        <translation>kein JSON-Objekt</translation>
    </message>
</context>
<context>
    <name>RulesFileBar</name>
    <message>
        <source>Rules documents (*.json);;All files (*)</source>
        <translation>Regeldokumente (*.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Export Rules</source>
        <translation>Regeln exportieren</translation>
    </message>
    <message>
        <source>Import Rules</source>
        <translation>Regeln importieren</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren …</translation>
    </message>
    <message>
        <source>Replace your rules with those of a rules document</source>
        <translation>Ihre Regeln durch die eines Regeldokuments ersetzen</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Save your rules and settings as a rules document</source>
        <translation>Ihre Regeln und Einstellungen als Regeldokument speichern</translation>
    </message>
    <message>
        <source>Nothing was imported:
%1</source>
        <translation>Nichts wurde importiert:
%1</translation>
    </message>
    <message>
        <source>Exported to %1</source>
        <translation>Exportiert nach %1</translation>
    </message>
</context>
<context>
    <name>RulesFileSession</name>
    <message>
        <source>%1: no such file</source>
        <translation>%1: Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Import “%1”</source>
        <translation>„%1“ importieren</translation>
    </message>
</context>
<context>
    <name>RulesImport</name>
    <message>
        <source>%1 rule added, %2 removed, %3 changed, %4 kept</source>
        <translation>%1 Regel hinzugefügt, %2 entfernt, %3 geändert, %4 unverändert</translation>
    </message>
    <message>
        <source>%1 rules added, %2 removed, %3 changed, %4 kept</source>
        <translation>%1 Regeln hinzugefügt, %2 entfernt, %3 geändert, %4 unverändert</translation>
    </message>
    <message>
        <source>; %1 changed</source>
        <translation>; %1 geändert</translation>
    </message>
    <message>
        <source>; %1 left out, set by your administrator</source>
        <translation>; %1 ausgelassen, von Ihrer Administration festgelegt</translation>
    </message>
    <message>
        <source>Imported: %1</source>
        <translation>Importiert: %1</translation>
    </message>
    <message>
        <source>; the settings before it are kept in %1</source>
        <translation>; die Einstellungen von vorher liegen in %1</translation>
    </message>
    <message>
        <source>the rules hold text that cannot be written as UTF-8</source>
        <translation>die Regeln enthalten Text, der sich nicht als UTF-8 schreiben lässt</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>cannot keep the settings as they are in %1: %2; nothing was imported</source>
        <translation>die Einstellungen können nicht in %1 aufbewahrt werden: %2; nichts wurde importiert</translation>
    </message>
</context>
<context>
    <name>RulesListView</name>
    <message>
        <source>Rules</source>
        <translation>Regeln</translation>
    </message>
    <message>
        <source>Rule “%1” removed</source>
        <translation>Regel „%1“ entfernt</translation>
    </message>
    <message numerus="yes">
        <source>%n rules removed</source>
        <translation>
            <numerusform>%n Regel entfernt</numerusform>
            <numerusform>%n Regeln entfernt</numerusform>
        </translation>
    </message>
    <message>
        <source>No rules match the search.</source>
        <translation>Keine Regel passt zur Suche.</translation>
    </message>
    <message>
        <source>Move “%1”</source>
        <translation>„%1“ verschieben</translation>
    </message>
    <message>
        <source>Move Rule</source>
        <translation>Regel verschieben</translation>
    </message>
</context>
<context>
    <name>SettingsFooter</name>
    <message>
        <source>Add rule</source>
        <translation>Regel hinzufügen</translation>
    </message>
    <message>
        <source>Delete selected rule</source>
        <translation>Gewählte Regel löschen</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Pathwick by Zorvet</source>
        <translation>Pathwick von Zorvet</translation>
    </message>
    <message>
        <source>Routing Rules</source>
        <translation>Regeln für Links</translation>
    </message>
    <message>
        <source>Rules are checked top-to-bottom. First match wins. Double-click to edit, drag the handle to reorder.</source>
        <translation>Die Regeln werden von oben nach unten geprüft; die erste passende gewinnt. Doppelklick zum Bearbeiten, am Griff ziehen zum Umordnen.</translation>
    </message>
    <message>
        <source>Set as Default Browser</source>
        <translation>Als Standardbrowser festlegen</translation>
    </message>
    <message>
        <source>Restore %1 as Default</source>
        <translation>%1 wieder als Standard festlegen</translation>
    </message>
    <message>
        <source>Pathwick Is Your Default Browser</source>
        <translation>Pathwick ist Ihr Standardbrowser</translation>
    </message>
    <message>
        <source>Restore Default Browser</source>
        <translation>Standardbrowser wiederherstellen</translation>
    </message>
    <message>
        <source>No routing rules yet</source>
        <translation>Noch keine Regeln</translation>
    </message>
    <message>
        <source>Add a URL rule to send matching links to a specific browser.
Add an app rule to route all links opened by a specific app.</source>
        <translation>Eine URL-Regel schickt passende Links an einen bestimmten Browser.
Eine Anwendungsregel leitet alle Links einer bestimmten Anwendung weiter.</translation>
    </message>
    <message>
        <source>Add Your First Rule</source>
        <translation>Erste Regel hinzufügen</translation>
    </message>
    <message>
        <source>Rules</source>
        <translation>Regeln</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Search rules by name, pattern, browser or app</source>
        <translation>Regeln nach Name, Muster, Browser oder Anwendung suchen</translation>
    </message>
    <message>
        <source>Search Rules</source>
        <translation>Regeln suchen</translation>
    </message>
    <message>
        <source>New Rule</source>
        <translation>Neue Regel</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Recent Links</source>
        <translation>Letzte Links</translation>
    </message>
</context>
<context>
    <name>SettingsViewState</name>
    <message>
        <source>Remove “%1”</source>
        <translation>„%1“ entfernen</translation>
    </message>
    <message>
        <source>Remove %1 Rules</source>
        <translation>%1 Regeln entfernen</translation>
    </message>
    <message>
        <source>Turn On “%1”</source>
        <translation>„%1“ einschalten</translation>
    </message>
    <message>
        <source>Turn On %1 Rules</source>
        <translation>%1 Regeln einschalten</translation>
    </message>
    <message>
        <source>Turn Off “%1”</source>
        <translation>„%1“ ausschalten</translation>
    </message>
    <message>
        <source>Turn Off %1 Rules</source>
        <translation>%1 Regeln ausschalten</translation>
    </message>
</context>
<context>
    <name>StatusNotifierHosts</name>
    <message>
        <source>No tray is running: nothing owns %1.</source>
        <translation>Keine Systemleiste läuft: %1 gehört niemandem.</translation>
    </message>
    <message>
        <source>The tray&apos;s watcher (%1) has no host that shows items, such as a panel&apos;s tray.</source>
        <translation>Der Dienst der Systemleiste (%1) hat keinen Host, der Symbole anzeigt, etwa die Systemleiste einer Kontrollleiste.</translation>
    </message>
</context>
<context>
    <name>Symbol</name>
    <message>
        <source>Pathwick</source>
        <translation>Pathwick</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Drag handle</source>
        <translation>Griff zum Ziehen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation>Gewählt</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Gesperrt</translation>
    </message>
</context>
<context>
    <name>TestLinkPanel</name>
    <message>
        <source>Test a Link:</source>
        <translation>Link testen:</translation>
    </message>
    <message>
        <source>Paste or drop a link</source>
        <translation>Link einfügen oder hierher ziehen</translation>
    </message>
    <message>
        <source>Link to test</source>
        <translation>Zu testender Link</translation>
    </message>
    <message>
        <source>Coming from</source>
        <translation>Kommt von</translation>
    </message>
    <message>
        <source>From any application</source>
        <translation>Von jeder Anwendung</translation>
    </message>
    <message>
        <source>From %1</source>
        <translation>Von %1</translation>
    </message>
    <message>
        <source>Not an absolute link: it needs a scheme, such as https://.</source>
        <translation>Kein absoluter Link: Es fehlt ein Schema wie https://.</translation>
    </message>
</context>
<context>
    <name>TipsBanner</name>
    <message>
        <source>Getting Started</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>Pathwick sits in front of your browsers and routes each link using the rules below.</source>
        <translation>Pathwick steht vor Ihren Browsern und leitet jeden Link nach den Regeln unten weiter.</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Set it as default</source>
        <translation>Als Standard festlegen</translation>
    </message>
    <message>
        <source>Use the button above so Pathwick receives links first.</source>
        <translation>Mit dem Knopf oben bekommt Pathwick die Links zuerst.</translation>
    </message>
    <message>
        <source>Choose a fallback</source>
        <translation>Einen Ersatzbrowser wählen</translation>
    </message>
    <message>
        <source>Pick the browser used when a link does not match any rule.</source>
        <translation>Den Browser wählen, der Links öffnet, zu denen keine Regel passt.</translation>
    </message>
    <message>
        <source>Add your rules</source>
        <translation>Regeln hinzufügen</translation>
    </message>
    <message>
        <source>Create site or app-based rules to open links in the right browser.</source>
        <translation>Regeln nach Website oder Anwendung legen fest, welcher Browser einen Link öffnet.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Erledigt</translation>
    </message>
</context>
<context>
    <name>UndoBar</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo the last change (Ctrl+Z)</source>
        <translation>Die letzte Änderung rückgängig machen (Strg+Z)</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>No such file or URL: %1</source>
        <translation>Keine solche Datei oder URL: %1</translation>
    </message>
    <message>
        <source>could not hand the links to Pathwick: %1</source>
        <translation>die Links ließen sich Pathwick nicht übergeben: %1</translation>
    </message>
    <message>
        <source>could not hand the files to Pathwick: %1</source>
        <translation>die Dateien ließen sich Pathwick nicht übergeben: %1</translation>
    </message>
</context>
</TS>
