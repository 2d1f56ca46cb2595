#include "cataloguing/copycat/ui/modtree.h"

#include <QList>
#include <QTreeWidget>

namespace korvel::modTree {

QTreeWidgetItem *GetNextItem(QTreeWidget *tree, QTreeWidgetItem *item, int flag)
{
    if (!tree)
        return nullptr;
    switch (flag) {
    case TVGN_ROOT:
        return tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    case TVGN_NEXT: {
        if (!item)
            return nullptr;
        QTreeWidgetItem *parent = item->parent();
        const int at = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        if (at < 0 || at + 1 >= count)
            return nullptr;
        return parent ? parent->child(at + 1) : tree->topLevelItem(at + 1);
    }
    case TVGN_PARENT:
        return item ? item->parent() : nullptr;
    case TVGN_CHILD:
        return item && item->childCount() > 0 ? item->child(0) : nullptr;
    default:
        return nullptr;
    }
}

QTreeWidgetItem *GetRootItem(QTreeWidget *tree) { return GetNextItem(tree, nullptr, TVGN_ROOT); }
QTreeWidgetItem *GetChildItem(QTreeWidget *tree, QTreeWidgetItem *item) { return GetNextItem(tree, item, TVGN_CHILD); }
QTreeWidgetItem *GetNextSibling(QTreeWidget *tree, QTreeWidgetItem *item) { return GetNextItem(tree, item, TVGN_NEXT); }
QTreeWidgetItem *GetParentItem(QTreeWidget *tree, QTreeWidgetItem *item) { return GetNextItem(tree, item, TVGN_PARENT); }

int GetSiblingIndex(const QTreeWidgetItem *node)
{
    if (!node)
        return 0;
    const QTreeWidgetItem *parent = node->parent();
    const int at = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem *>(node))
                          : (node->treeWidget() ? node->treeWidget()->indexOfTopLevelItem(
                                                      const_cast<QTreeWidgetItem *>(node))
                                                : 0);
    return at + 1;
}

QTreeWidgetItem *GetNodeHandle(QTreeWidget *tree, const QTreeWidgetItem *node)
{
    QList<int> positions; // positions[0] the node itself, last its top-level ancestor
    for (const QTreeWidgetItem *n = node; n; n = n->parent())
        positions << GetSiblingIndex(n);
    QTreeWidgetItem *h = GetRootItem(tree);
    if (!h)
        return nullptr;
    for (qsizetype i = positions.size() - 1; i >= 0 && h; --i) {
        for (int step = 1; step < positions[i] && h; ++step)
            h = GetNextSibling(tree, h);
        if (i > 0 && h)
            h = GetChildItem(tree, h);
    }
    return h;
}

} // namespace korvel::modTree
