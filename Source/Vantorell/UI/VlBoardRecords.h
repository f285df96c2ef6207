#pragma once

// The display records of the habitat board, the final board and the mission notebook: plain values
// copied by whoever holds them. The board model builds them afresh on every call.

#include <string>
#include <vector>

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Vantorell/Core/VlTypes.h"

// One line of a board group: what it measures, the amount, and two lines of detail.
struct FVlBoardRow
{
    FText Label;
    // The current amount with its unit.
    FText Value;
    // Rates per sol, demand, data rate.
    FText Rate;
    // Sols left, a warning threshold, a summary; may be empty.
    FText Note;
    // Bar fill, always within 0..1.
    double Fill = 0.0;
    EVlTrend Trend = EVlTrend::Estable;
    EVlWarningLevel WarningLevel = EVlWarningLevel::Normal;
    // One value per closed sol, oldest first; empty for rows that are not stocks.
    std::vector<double> History;
};

struct FVlBoardGroup
{
    FText Title;
    FText Subtitle;
    std::vector<FVlBoardRow> Rows;
};

struct FVlHabitatBoard
{
    // The mission clock's text.
    FText Title;
    std::vector<FVlBoardGroup> Groups;
    // One line per row that is not Normal, in group and row order.
    std::vector<FText> Warnings;
};

// What the end of chapter 24 shows.
struct FVlFinalBoard
{
    FText Title;
    // The habitat board's groups at the time of the call: the balance of the habitat.
    std::vector<FVlBoardGroup> Groups;
    std::vector<FText> Decisions;
    // One line per learned notebook page.
    std::vector<FText> Learned;
    std::vector<FText> Credits;
};

// ----- The notebook's content, as read from the data files (texts unchanged, not localised)

struct FVlNotebookSection
{
    // May be empty.
    FText Heading;
    FText Text;
    std::vector<FText> Items;
    bool bHasLevel = false;
    // Meaningful only when bHasLevel.
    EVlAcademicLevel Level = EVlAcademicLevel::Cadete;
};

struct FVlNotebookPage
{
    FName Id;
    // The chapter id ("cap12", "cap24").
    FName Chapter;
    FText Title;
    FText MarginNote;
    std::vector<FVlNotebookSection> Sections;
};

// A food-production card of the Canadian Space Agency's educational material.
struct FVlCsaCard
{
    FName Id;
    FText Title;
    FText Text;
    // The card's own wording of its audience, not an academic level.
    FText Level;
    FText SourceTitle;
    std::string SourceUrl;
    // Chapter numbers such as "24".
    std::vector<std::string> Chapters;
};

// A plant-growth study of NASA's open science data repository.
struct FVlOsdrStudy
{
    std::string OsdId;
    FText Title;
    std::string Url;
};

struct FVlNotebookData
{
    std::vector<FVlNotebookPage> Pages;
    std::vector<FVlCsaCard> Cards;
    std::vector<FVlOsdrStudy> Studies;
};
