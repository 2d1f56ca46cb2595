#pragma once
class QTreeWidget;
class QTreeWidgetItem;

namespace korvel {

// Tree-view item routines: from a node of a tree to the tree's item and its
// neighbours, walked in display order. An item is a QTreeWidgetItem of the
// tree; nullptr means none.
namespace modTree {

enum Flag { TVGN_ROOT = 0, TVGN_NEXT = 1, TVGN_PARENT = 3, TVGN_CHILD = 4 };

// The item the flag names, seen from item: the first top-level item (root,
// item ignored), the next sibling, the parent (none for a top-level item)
// or the first child.
QTreeWidgetItem *GetNextItem(QTreeWidget *tree, QTreeWidgetItem *item, int flag);
QTreeWidgetItem *GetRootItem(QTreeWidget *tree);
QTreeWidgetItem *GetChildItem(QTreeWidget *tree, QTreeWidgetItem *item);
QTreeWidgetItem *GetNextSibling(QTreeWidget *tree, QTreeWidgetItem *item);
QTreeWidgetItem *GetParentItem(QTreeWidget *tree, QTreeWidgetItem *item);

// The 1-based place of node among its parent's children (or the top-level
// nodes): 1 plus the number of its previous siblings.
int GetSiblingIndex(const QTreeWidgetItem *node);

// The tree's item at node's place, reached from the root by sibling
// positions level by level; nullptr when the tree is empty.
QTreeWidgetItem *GetNodeHandle(QTreeWidget *tree, const QTreeWidgetItem *node);

} // namespace modTree
} // namespace korvel
