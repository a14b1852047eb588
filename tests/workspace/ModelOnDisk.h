#pragma once

#include "ModelTestSupport.h"

#include "trash/TrashFixture.h"
#include "workspace/EntryLookup.h"
#include "workspace/PlaceSources.h"
#include "workspace/WorkspaceModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// The model with its real services over real files: a scratch folder
// "place", which a fixture fills in fillPlace(), scanned by the real walk,
// with the home Trash pointed into the scratch folder too.
class ModelOnDisk : public TrashScratch
{
protected:
    void SetUp() override
    {
        TrashScratch::SetUp();
        if (IsSkipped())
            return;
        tree->folder("data");
        tree->folder("place");
        fillPlace();
        place = makeFolderSource(QString::fromStdString(tree->path("place")));
        model = std::make_unique<WorkspaceModel>(makeStartupSource(QStringLiteral("Test")));
        model->startScan(place);
        ASSERT_TRUE(waitUntil([&] { return model->scan() != nullptr; }));
    }

    void TearDown() override
    {
        model.reset();
        TrashScratch::TearDown();
    }

    // Makes the folders and files below "place".
    virtual void fillPlace() = 0;

    // The id of the entry at `relative` below "place" in the scan.
    EntryId idAt(const std::string &relative) const
    {
        const std::optional<EntryId> id = findEntry(QString::fromStdString(tree->path("place/" + relative)),
                                                    *model->scan());
        EXPECT_TRUE(id) << relative;
        return id.value_or(-1);
    }

    ScanSource place;
    std::unique_ptr<WorkspaceModel> model;
};
