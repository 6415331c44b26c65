#include "helpset.h"

#include "help/zhelpdbreader_p.h"
#include "help/zhelpprojectdata.h"
#include "shared/messagecapture.h"

#include <functional>

namespace {

// The reading of a project as text: one line per fact, the same from both readers.
std::string dump(const ZHelpDataInterface &data)
{
    std::string out = "ns " + data.namespaceName().toStdString() + "\nfolder "
        + data.virtualFolder().toStdString() + "\n";
    for (const ZHelpDataCustomFilter &f : data.customFilters())
        out += "filter " + f.name.toStdString() + " [" + f.filterAttributes.join(L(",")).toStdString() + "]\n";
    std::function<void(const ZHelpDataContentItem *, int)> tree = [&](const ZHelpDataContentItem *item, int depth) {
        out += "toc " + std::to_string(depth) + " " + item->title().toStdString() + " "
            + item->reference().toStdString() + "\n";
        for (const ZHelpDataContentItem *child : item->children())
            tree(child, depth + 1);
    };
    for (const ZHelpDataFilterSection &s : data.filterSections()) {
        out += "section [" + s.filterAttributes().join(L(",")).toStdString() + "]\n";
        for (const ZHelpDataContentItem *item : s.contents())
            tree(item, 0);
        for (const ZHelpDataIndexItem &k : s.indices())
            out += "keyword " + k.name.toStdString() + "|" + k.identifier.toStdString() + "|"
                + k.reference.toStdString() + "\n";
        for (const ZString &f : s.files())
            out += "file " + f.toStdString() + "\n";
    }
    const ZMap<ZString, ZVariant> meta = data.metaData();
    for (auto it = meta.cbegin(); it != meta.cend(); ++it)
        out += "meta " + it.key().toStdString() + "=" + it.value().toString().toStdString() + "\n";
    return out;
}

// The same rules over Python's xml.etree: no wildcard files, every section complete.
const char pythonDump[] = R"py(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
# A text element inside metaData counts as the root's.
ns = [e.text or '' for e in root.iter('namespace')][-1]
folder = [e.text or '' for e in root.iter('virtualFolder')][-1]
out = ['ns ' + ns, 'folder ' + folder]
for f in root.findall('customFilter'):
    out.append('filter %s [%s]' % (f.get('name', ''), ','.join(a.text or '' for a in f.findall('filterAttribute'))))
def tree(e, depth):
    out.append('toc %d %s %s' % (depth, e.get('title', ''), e.get('ref', '')))
    for c in e.findall('section'):
        tree(c, depth + 1)
for s in root.findall('filterSection'):
    out.append('section [%s]' % ','.join(a.text or '' for a in s.findall('filterAttribute')))
    for toc in s.findall('toc'):
        for e in toc.findall('section'):
            tree(e, 0)
    for kws in s.findall('keywords'):
        for k in kws.findall('keyword'):
            name, kid, ref = k.get('name', ''), k.get('id', ''), k.get('ref', '')
            if ref and (name or kid):
                out.append('keyword %s|%s|%s' % (name, kid, ref))
    for fs in s.findall('files'):
        for f in fs.findall('file'):
            out.append('file ' + (f.text or ''))
meta = {}
for m in root.findall('metaData'):
    meta[m.get('name', '')] = m.get('value', '')
for k in sorted(meta):
    out.append('meta %s=%s' % (k, meta[k]))
print('\n'.join(out))
)py";

const char project[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<ZoHelpProject version="1.0">
  <namespace>HelpSetOne</namespace>
  <virtualFolder>doc</virtualFolder>
  <customFilter name="Zo 5">
    <filterAttribute>zo</filterAttribute>
    <filterAttribute>5.3</filterAttribute>
  </customFilter>
  <metaData name="author" value="first"/>
  <filterSection>
    <filterAttribute>zo</filterAttribute>
    <toc>
      <section title="Index" ref="index.html">
        <section title="Page" ref="sub/page.html#x">
          <section title="Deep" ref="sub/page.html#deep"/>
        </section>
        <section title="Notes" ref="notes.txt"/>
      </section>
    </toc>
    <keywords>
      <keyword name="Index" id="id1" ref="index.html"/>
      <keyword id="onlyid" ref="sub/page.html#top"/>
      <keyword name="Dropped"/>
      <keyword name="AlsoDropped" id="" ref=""/>
    </keywords>
    <files>
      <file>index.html</file>
      <file>sub/page.html</file>
      <file>notes.txt</file>
    </files>
  </filterSection>
  <filterSection>
    <filterAttribute>extra</filterAttribute>
    <files><file>index.html</file></files>
  </filterSection>
  <metaData name="author" value="second"><namespace>Inner.Ns</namespace></metaData>
</ZoHelpProject>
)xml";

class Project : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set.create();
        ASSERT_FALSE(set.dir.empty());
        path = set.root + "/project.zhp";
    }
    void TearDown() override { set.remove(); }

    HelpSet set;
    std::string path;
};

TEST_F(Project, ReadsWhatPythonReads)
{
    writeFile(path, project);
    writeFile(set.dir + "/dump.py", pythonDump);
    ZHelpProjectData data;
    ZoTest::WarningCapture warnings;
    ASSERT_TRUE(data.readData(L(path))) << data.errorMessage().toStdString();
    EXPECT_TRUE(data.errorMessage().isEmpty());
    EXPECT_EQ(warnings.located().size(), 2u);
    EXPECT_EQ(warnings.last(), "Missing attribute in keyword at line 24.");
    EXPECT_EQ(data.rootPath(), L(set.root));
    EXPECT_EQ(dump(data), runCommand("python3 " + set.dir + "/dump.py " + path) + "\n");
    // Elements inside metaData count as the root's.
    EXPECT_EQ(data.namespaceName(), L("Inner.Ns"));

    // Copies are deep and outlive the original.
    auto *copy = new ZHelpProjectData(data);
    const std::string before = dump(data);
    data.readData(L(set.dir + "/missing.zhp"));
    EXPECT_EQ(dump(*copy), before);
    delete copy;
}

TEST_F(Project, GeneratesAHelpFileFromTheProject)
{
    writeFile(path, project);
    ZHelpProjectData data;
    ZoTest::WarningCapture warnings;
    ASSERT_TRUE(data.readData(L(path)));
    ZHelpGenerator generator;
    const std::string out = set.dir + "/p.zch";
    ASSERT_TRUE(generator.generate(&data, L(out))) << generator.error().toStdString();
    ZHelpDBReader reader(L(out), L("project-reader"), nullptr);
    ASSERT_TRUE(reader.open());
    EXPECT_EQ(reader.namespaceName(), L("Inner.Ns"));
    EXPECT_EQ(reader.files(ZStringList{ L("extra") }), ZStringList{ L("doc/index.html") });
    EXPECT_EQ(reader.fileData(L("doc"), L("notes.txt")), ZByteArray("plain notes"));
    EXPECT_EQ(reader.metaData(L("author")).toString(), L("second"));
}

TEST_F(Project, WildcardsExpandTheLastComponentOnly)
{
    writeFile(set.root + "/a.html", "a");
    writeFile(set.root + "/B.HTML", "b");
    writeFile(set.root + "/c.txt", "c");
    writeFile(set.root + "/img/x.png", "x");
    writeFile(set.root + "/img/y.PNG", "y");
    writeFile(set.root + "/img/sub/z.png", "z");
    writeFile(path, "<ZoHelpProject version=\"1.0\"><namespace>n</namespace><virtualFolder>f</virtualFolder>"
                    "<filterSection><files><file>*.html</file><file>img/*.png</file><file>*.none</file>"
                    "<file>plain[x].txt</file><file>no-wildcard.txt</file><file>i?g/*.png</file>"
                    "</files></filterSection></ZoHelpProject>");
    ZHelpProjectData data;
    ASSERT_TRUE(data.readData(L(path))) << data.errorMessage().toStdString();
    ASSERT_EQ(data.filterSections().size(), 1);
    EXPECT_EQ(data.filterSections().at(0).files(),
              (ZStringList{ L("./a.html"), L("./B.HTML"), L("./index.html"), L("img/x.png"),
                            L("img/y.PNG"), L("*.none"), L("plain[x].txt"), L("no-wildcard.txt"),
                            L("i?g/*.png") }));
}

struct ErrorCase
{
    const char *name;
    const char *xml;
    const char *message; // %F stands for the file name
};

class ProjectError : public Project, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ProjectError, ReportsMessageAndLine)
{
    writeFile(path, GetParam().xml);
    ZHelpProjectData data;
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(data.readData(L(path)));
    std::string expected = GetParam().message;
    for (size_t at; (at = expected.find("%F")) != std::string::npos;)
        expected.replace(at, 2, path);
    EXPECT_EQ(data.errorMessage().toStdString(), expected);
}

#define NSF "<namespace>n</namespace><virtualFolder>f</virtualFolder>"

INSTANTIATE_TEST_SUITE_P(Cases, ProjectError, ::testing::Values(
    ErrorCase{ "WrongVersion", "<?xml version=\"1.0\"?>\n<ZoHelpProject version=\"1.1\">" NSF "</ZoHelpProject>",
               "Error in line 2: Unknown token. Expected \"ZoHelpProject\"." },
    ErrorCase{ "NoVersion", "<ZoHelpProject>" NSF "</ZoHelpProject>",
               "Error in line 1: Unknown token. Expected \"ZoHelpProject\"." },
    ErrorCase{ "WrongRoot", "<Project version=\"1.0\"/>",
               "Error in line 1: Unknown token. Expected \"ZoHelpProject\"." },
    ErrorCase{ "MissingNamespace", "<ZoHelpProject version=\"1.0\">\n<virtualFolder>f</virtualFolder>\n\n</ZoHelpProject>",
               "Error in line 4: Missing namespace in ZoHelpProject file: \"%F\"" },
    ErrorCase{ "MissingBoth", "<ZoHelpProject version=\"1.0\">\n</ZoHelpProject>",
               "Error in line 2: Missing namespace in ZoHelpProject file: \"%F\"" },
    ErrorCase{ "MissingFolder", "<ZoHelpProject version=\"1.0\"><namespace>n</namespace></ZoHelpProject>",
               "Error in line 1: Missing virtual folder in ZoHelpProject file: \"%F\"" },
    ErrorCase{ "SlashInNamespace", "<ZoHelpProject version=\"1.0\">\n<namespace>a/b</namespace>",
               "Error in line 2: Namespace \"a/b\" has invalid syntax in file: \"%F\"" },
    ErrorCase{ "SpaceInNamespace", "<ZoHelpProject version=\"1.0\"><namespace>a b</namespace>",
               "Error in line 1: Namespace \"a b\" has invalid syntax in file: \"%F\"" },
    ErrorCase{ "SlashInFolder", "<ZoHelpProject version=\"1.0\"><namespace>n</namespace>\n\n<virtualFolder>a/b</virtualFolder>",
               "Error in line 3: Virtual folder has invalid syntax in file: \"%F\"" },
    ErrorCase{ "UnknownInSection", "<ZoHelpProject version=\"1.0\">" NSF "<filterSection>\n<title/></filterSection></ZoHelpProject>",
               "Error in line 2: Unknown token in file \"%F\"." },
    ErrorCase{ "UnknownInRoot", "<ZoHelpProject version=\"1.0\">" NSF "<other/></ZoHelpProject>",
               "Error in line 1: Unknown token in file \"%F\"." },
    ErrorCase{ "UnknownInFilter", "<ZoHelpProject version=\"1.0\">" NSF "<customFilter name=\"x\"><a/></customFilter></ZoHelpProject>",
               "Error in line 1: Unknown token in file \"%F\"." },
    // Out of order end tags are not well formed: the stream reader stops first.
    ErrorCase{ "TocClosedWithOpenSection", "<ZoHelpProject version=\"1.0\">" NSF "<filterSection><toc><section>\n</toc>",
               "Error in line 2: Opening and ending tag mismatch." },
    ErrorCase{ "UnknownInKeywords", "<ZoHelpProject version=\"1.0\">" NSF "<filterSection><keywords><file/></keywords>",
               "Error in line 1: Unknown token in file \"%F\"." },
    ErrorCase{ "UnknownInFiles", "<ZoHelpProject version=\"1.0\">" NSF "<filterSection><files>\n\n<keyword/></files>",
               "Error in line 3: Unknown token in file \"%F\"." },
    ErrorCase{ "ChildInFilterAttribute", "<ZoHelpProject version=\"1.0\">" NSF "<filterSection><filterAttribute><b/></filterAttribute>",
               "Error in line 1: Expected character data." },
    ErrorCase{ "AttributeRedefined", "<ZoHelpProject version=\"1.0\">" NSF "\n<metaData name=\"a\" name=\"b\"/></ZoHelpProject>",
               "Error in line 2: Attribute redefined." }),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

TEST_F(Project, MissingFileGivesTheOpenMessage)
{
    ZHelpProjectData data;
    EXPECT_FALSE(data.readData(L(set.dir + "/none.zhp")));
    EXPECT_EQ(data.errorMessage(), L("The input file " + set.dir + "/none.zhp could not be opened."));
}

} // namespace
