# Writes the topic that describes every alarm, from the alarm texts that are installed beside the core: the dashboard
# refers its users to it. The topic has no page, so it is named rather than numbered.

function attribute(name) {
    if (!match($0, "[ \t\n]" name "=\"[^\"]*\""))
        return ""
    return substr($0, RSTART + length(name) + 3, RLENGTH - length(name) - 4)
}

BEGIN {
    RS = "/>"
    print "<h1 data-views=\"alarms\">Alarm descriptions</h1>"
    print "<p>What each alarm of the positioner means, and what it leads to. The alarm information page, which a"
    print "double-click in the list of active alarms opens, also says what to check.</p>"
    print "<dl>"
}

# Alarm 0 is the absence of one.
/<Alarm / && attribute("id") != "0" {
    print "<dt><b>" attribute("shortDescription") "</b></dt>"
    print "<dd>" attribute("faultDescription") " " attribute("consequences") "</dd>"
}

END { print "</dl>" }
