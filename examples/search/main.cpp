// Indexes a few notes into a folder and prints the ones that match the words given.
#include <clucene/zanalyzer.h>
#include <clucene/zdocument.h>
#include <clucene/zindexwriter.h>
#include <clucene/zqueryparser.h>
#include <clucene/zsearchable.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char **argv)
{
    std::string folder = "/tmp/zo-search-exampleXXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    const ZString path = ZString::fromUtf8(folder.c_str());
    const char *notes[] = {"Buy milk and bread", "Call the plumber about the kitchen tap",
                           "Bread recipe: flour, water, salt, yeast"};

    ZCLuceneStandardAnalyzer analyzer;
    ZCLuceneIndexWriter writer(path, analyzer, true);
    for (const char *note : notes) {
        ZCLuceneDocument doc;
        // The document deletes its fields.
        doc.add(new ZCLuceneField(ZString::fromLatin1("text"), ZString::fromUtf8(note),
                                  ZCLuceneField::StoreYes | ZCLuceneField::IndexTokenized));
        writer.addDocument(doc, analyzer);
    }
    writer.close();

    const ZString words = ZString::fromUtf8(argc > 1 ? argv[1] : "bread");
    ZCLuceneIndexSearcher searcher(path);
    std::unique_ptr<ZCLuceneQuery> query(
        ZCLuceneQueryParser::parse(words, ZString::fromLatin1("text"), analyzer));
    ZCLuceneHits hits = searcher.search(*query);
    for (int i = 0; i < hits.length(); ++i)
        std::printf("%.3f %s\n", hits.score(i),
                    hits.document(i).get(ZString::fromLatin1("text")).toUtf8().constData());
    searcher.close();
    std::system(("rm -rf '" + folder + "'").c_str());
    return hits.length() > 0 ? 0 : 1;
}
