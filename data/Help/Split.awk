# Splits the topics into the pages, the table of contents and the project file that chmcmd compiles. A topic's
# data-views are the ids of the views that open it; a name in their place makes a topic that no view opens.
# chmcmd gives a page only one context id, so a topic is written once for each of its views. It also maps
# an id to the page's absolute path, so each page is stored a second time under that path: `mirror` is its folder.

function write(line,    i) {
    for (i in views)
        print line > ("view" views[i] ".html")
}

/^<h1 / {
    write("</body></html>")
    split($0, quoted, "\"")
    count = split(quoted[2], views, " ")
    title = $0
    gsub(/<[^>]*>/, "", title)
    write("<!DOCTYPE html><html><head><title>" title "</title>")
    write("<link rel=\"stylesheet\" href=\"Style.css\"></head><body>")

    contents = contents "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"" title "\">"
    contents = contents "<param name=\"Local\" value=\"view" views[1] ".html\"></object>\n"
    for (n = 1; n <= count; ++n) {
        files = files "view" views[n] ".html\n" mirror "/view" views[n] ".html\n"
        if (views[n] !~ /^[0-9]+$/)
            continue # a topic without a page, reached through the contents
        aliases = aliases "VIEW_" views[n] "=view" views[n] ".html\n"
        ids = ids "#define VIEW_" views[n] " " views[n] "\n"
    }
}

{ write($0) }

END {
    write("</body></html>")
    print "<html><body><ul>\n" contents "</ul></body></html>" > "Contents.hhc"
    print "[OPTIONS]\nCompiled file=Help.chm\nContents file=Contents.hhc\nDefault topic=view0.html" > "Help.hhp"
    print "Language=0x409 English (United States)\nTitle=Zarn HART DTM\n" > "Help.hhp"
    print "[FILES]\nStyle.css\n" mirror "/Style.css\n" files "\n[ALIAS]\n" aliases "\n[MAP]\n" ids > "Help.hhp"
}
