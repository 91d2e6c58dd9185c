#pragma once

#include <memory>

#include <QString>

class QModelIndex;

class LibraryPane;
class MorphAnalyzer;
class QLineEdit;
class SearchMatcher;

// The library's word search and the series filter of the collection list. Filtering only hides
// and shows rows; items are never removed, reordered or changed.
class LibrarySearch
{
public:
    // The analyser may be null (its dictionary failed to load): words then match as written.
    LibrarySearch(const MorphAnalyzer *analyser, LibraryPane *library, const QLineEdit *query);
    ~LibrarySearch();

    // Runs the search with the field's text and the selected series; returns "Done".
    QString lviewFilter();
    // Makes the series at index the only one selected (the filter is not run).
    void chooseSeries(const QModelIndex &index);

private:
    LibraryPane *m_library;
    const QLineEdit *m_query;
    std::unique_ptr<SearchMatcher> m_matcher;
};
