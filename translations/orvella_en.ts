<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BandButton</name>
    <message>
        <source>%1，%2</source>
        <comment>value, hint</comment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>BandDragImage</name>
    <message numerus="yes">
        <source>%n 项</source>
        <comment>items a drag carries</comment>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BreadcrumbBar</name>
    <message>
        <source>更多上级路径</source>
        <translation>More enclosing folders</translation>
    </message>
</context>
<context>
    <name>ByteCount</name>
    <message numerus="yes">
        <source>%1 字节</source>
        <translation>
            <numerusform>%1 byte</numerusform>
            <numerusform>%1 bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ChooserIconProvider</name>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>CompareCommand</name>
    <message>
        <source>标准输入只能读取一次：请只把旧扫描或新扫描之一给作 -</source>
        <translation>standard input can be read only once: give - for the old scan or for the new one, not both</translation>
    </message>
    <message>
        <source>%1（顶层文件夹同名时，可加上 --other-root 比较）</source>
        <translation>%1 (to compare places whose top folders have the same name, add --other-root)</translation>
    </message>
    <message>
        <source>无法写出变化：%1</source>
        <translation>cannot write the changes: %1</translation>
    </message>
</context>
<context>
    <name>CompareScans</name>
    <message>
        <source>两次扫描的位置不同：“%1”与“%2”</source>
        <translation>The scans are of different places: “%1” and “%2”</translation>
    </message>
    <message>
        <source>两次扫描的顶层文件夹名称不同：“%1”与“%2”</source>
        <translation>The scans’ top folders have different names: “%1” and “%2”</translation>
    </message>
    <message>
        <source>“%1”与“%2”的两次扫描合起来项目太多，无法逐项比较</source>
        <translation>The scans of “%1” and “%2” hold too many items together to be compared item by item</translation>
    </message>
</context>
<context>
    <name>ComparisonTexts</name>
    <message>
        <source>上次扫描</source>
        <translation>the previous scan</translation>
    </message>
    <message>
        <source>HH:mm</source>
        <comment>a time of day, as QTime formats it</comment>
        <translation>HH:mm</translation>
    </message>
    <message>
        <source>M 月 d 日</source>
        <comment>a date of this year, as QDate formats it</comment>
        <translation>d MMMM</translation>
    </message>
    <message>
        <source>yyyy 年 M 月 d 日</source>
        <comment>a date of another year, as QDate formats it</comment>
        <translation>d MMMM yyyy</translation>
    </message>
    <message>
        <source>%1 至 %2 %3</source>
        <comment>from a moment to another, the change</comment>
        <translation>%3 from %1 to %2</translation>
    </message>
    <message>
        <source>自 %1 以来 %2</source>
        <comment>since a time of today, the change</comment>
        <translation>%2 since %1</translation>
    </message>
    <message>
        <source>自 %1以来 %2</source>
        <comment>since a date, the change</comment>
        <translation>%2 since %1</translation>
    </message>
</context>
<context>
    <name>EntryMenu</name>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>在文件管理器中显示(&amp;S)</source>
        <translation>&amp;Show in file manager</translation>
    </message>
    <message>
        <source>复制路径(&amp;C)</source>
        <translation>&amp;Copy path</translation>
    </message>
    <message>
        <source>移到回收站(&amp;T)</source>
        <translation>Move to &amp;Trash</translation>
    </message>
    <message>
        <source>这一项汇总了后面几页的项目，不是单个项目。翻到那些页，即可对其中的项目操作。</source>
        <translation>This band stands for the items on the following pages, not for one item. Turn to those pages to act on one of them.</translation>
    </message>
    <message>
        <source>设备、套接字和管道不能用应用程序打开。</source>
        <translation>Devices, sockets and pipes cannot be opened with an application.</translation>
    </message>
    <message>
        <source>扫描文件中的项目不能用应用程序打开。</source>
        <translation>Items of a scan file cannot be opened with an application.</translation>
    </message>
    <message>
        <source>扫描文件中的项目不能在文件管理器中显示。</source>
        <translation>Items of a scan file cannot be shown in the file manager.</translation>
    </message>
    <message>
        <source>显示其中最大的文件(&amp;L)</source>
        <translation>Show the &amp;Largest Files in It</translation>
    </message>
    <message numerus="yes">
        <source>将 %n 项移到回收站(&amp;T)</source>
        <translation>
            <numerusform>Move %n Item to &amp;Trash</numerusform>
            <numerusform>Move %n Items to &amp;Trash</numerusform>
        </translation>
    </message>
    <message>
        <source>这一项在较早的扫描之后已删除，不在磁盘上了。</source>
        <translation>This item was deleted after the earlier scan: it is no longer on the disk.</translation>
    </message>
</context>
<context>
    <name>ExportWriter</name>
    <message>
        <source>这就是所读的扫描文件，导出不会覆盖它。</source>
        <translation>This is the scan file being read; an export never writes over it.</translation>
    </message>
</context>
<context>
    <name>FileSpectrum</name>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>图片与设计</source>
        <translation>Images and design</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>文稿与数据</source>
        <translation>Documents and data</translation>
    </message>
    <message>
        <source>源码与开发</source>
        <translation>Code and development</translation>
    </message>
    <message>
        <source>应用与安装</source>
        <translation>Apps and installers</translation>
    </message>
    <message>
        <source>压缩与备份</source>
        <translation>Archives and backups</translation>
    </message>
    <message>
        <source>未知类型</source>
        <translation>Unknown type</translation>
    </message>
</context>
<context>
    <name>FolderChooser</name>
    <message>
        <source>选取要扫描的文件夹</source>
        <translation>Choose a folder to scan</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
</context>
<context>
    <name>LegendChip</name>
    <message>
        <source>显示这一类中最大的文件</source>
        <translation>Shows the largest files of this type</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <comment>a class, its size and share</comment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>MountedVolumes</name>
    <message>
        <source>网络磁盘</source>
        <translation>Network disk</translation>
    </message>
    <message>
        <source>内部磁盘</source>
        <translation>Internal disk</translation>
    </message>
    <message>
        <source>外接磁盘</source>
        <translation>External disk</translation>
    </message>
</context>
<context>
    <name>PlaceSources</name>
    <message>
        <source>系统磁盘</source>
        <translation>System disk</translation>
    </message>
    <message>
        <source>个人文件夹</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>扫描文件</source>
        <translation>Scan file</translation>
    </message>
</context>
<context>
    <name>ScanFailure</name>
    <message>
        <source>解压后的第 %1 字节</source>
        <translation>byte %1 of the decompressed text</translation>
    </message>
    <message>
        <source>第 %1 字节</source>
        <translation>byte %1</translation>
    </message>
    <message>
        <source>这不是磁盘扫描的导出文件：%1处的内容不是这种格式。</source>
        <translation>This is not a disk scan export: the text at %1 is not in that format.</translation>
    </message>
    <message>
        <source>导出文件的格式版本不受支持（%1）。</source>
        <translation>The format version of the export is not supported (%1).</translation>
    </message>
    <message>
        <source>文件在%1处中断，其中的扫描不完整。</source>
        <translation>The file breaks off at %1; the scan in it is incomplete.</translation>
    </message>
    <message>
        <source>文件在%1处不合格式。</source>
        <translation>The file is malformed at %1.</translation>
    </message>
    <message>
        <source>文件夹在%1处嵌套过深。</source>
        <translation>Folders are nested too deeply at %1.</translation>
    </message>
    <message>
        <source>%1处的大小或编号不可能是真实的。</source>
        <translation>The size or number at %1 cannot be real.</translation>
    </message>
    <message>
        <source>%1处的名称无效。</source>
        <translation>The name at %1 is not valid.</translation>
    </message>
    <message>
        <source>压缩数据在%1处损坏。</source>
        <translation>The compressed data is damaged at %1.</translation>
    </message>
    <message>
        <source>从%1处起，项目多于一次扫描所能容纳的数量。</source>
        <translation>From %1 on, there are more items than one scan can hold.</translation>
    </message>
</context>
<context>
    <name>ScanFileChooser</name>
    <message>
        <source>扫描文件 (*.json *.json.gz *.json.zst)</source>
        <translation>Scan files (*.json *.json.gz *.json.zst)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>打开扫描文件</source>
        <translation>Open scan file</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>导出扫描</source>
        <translation>Export scan</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>与扫描文件比较</source>
        <translation>Compare with Scan File</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
</context>
<context>
    <name>ScanMenuButton</name>
    <message>
        <source>选择要扫描的磁盘或文件夹</source>
        <translation>Choose a disk or folder to scan</translation>
    </message>
    <message>
        <source>扫描“%1”(&amp;S)</source>
        <translation>&amp;Scan “%1”</translation>
    </message>
    <message>
        <source>扫描个人文件夹(&amp;H)</source>
        <translation>Scan &amp;home folder</translation>
    </message>
    <message>
        <source>选取文件夹(&amp;C)…</source>
        <translation>&amp;Choose folder…</translation>
    </message>
    <message>
        <source>重新扫描“%1”(&amp;R)</source>
        <translation>&amp;Rescan “%1”</translation>
    </message>
    <message>
        <source>打开扫描文件(&amp;O)…</source>
        <translation>&amp;Open scan file…</translation>
    </message>
</context>
<context>
    <name>ScanProgressPanel</name>
    <message>
        <source>约 %1%</source>
        <translation>About %1%</translation>
    </message>
    <message numerus="yes">
        <source>已读取 %1 项</source>
        <translation>
            <numerusform>%1 item read</numerusform>
            <numerusform>%1 items read</numerusform>
        </translation>
    </message>
    <message>
        <source>卷已用 %1 / %2</source>
        <translation>Used on volume: %1 / %2</translation>
    </message>
    <message>
        <source>文件计入 %1</source>
        <translation>Counted in files: %1</translation>
    </message>
    <message>
        <source>正在整理扫描结果</source>
        <translation>Organizing scan results</translation>
    </message>
    <message>
        <source>正在扫描“%1”</source>
        <translation>Scanning “%1”</translation>
    </message>
    <message>
        <source>取消扫描</source>
        <translation>Cancel scan</translation>
    </message>
    <message>
        <source>扫描进度</source>
        <translation>Scan progress</translation>
    </message>
    <message>
        <source>正在读取“%1”</source>
        <translation>Reading “%1”</translation>
    </message>
    <message>
        <source>正在比较扫描</source>
        <translation>Comparing the scans</translation>
    </message>
</context>
<context>
    <name>SearchField</name>
    <message>
        <source>搜索文件和文件夹</source>
        <translation>Search files and folders</translation>
    </message>
</context>
<context>
    <name>SkippedPathsDialog</name>
    <message>
        <source>未计入的路径</source>
        <translation>Paths not counted</translation>
    </message>
    <message numerus="yes">
        <source>“%1”中有 %2 个路径未计入大小：</source>
        <translation>
            <numerusform>%2 path in “%1” is not counted in its size:</numerusform>
            <numerusform>%2 paths in “%1” are not counted in its size:</numerusform>
        </translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>只列出了 %1 条，有些文件夹中的项目合为一条。</source>
        <translation>Only %1 are listed: the items of some folders are counted as one.</translation>
    </message>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SpectrumBand</name>
    <message numerus="yes">
        <source>其他 %1 项</source>
        <translation>
            <numerusform>%1 other item</numerusform>
            <numerusform>%1 other items</numerusform>
        </translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message numerus="yes">
        <source>%n 种类型</source>
        <translation>
            <numerusform>%n type</numerusform>
            <numerusform>%n types</numerusform>
        </translation>
    </message>
    <message>
        <source>查看其他项目</source>
        <translation>Show the other items</translation>
    </message>
    <message>
        <source>无法读取 · 内容未计入</source>
        <translation>Unreadable · contents not counted</translation>
    </message>
    <message>
        <source>&lt;1%</source>
        <translation>&lt;1%</translation>
    </message>
    <message>
        <source>%1%</source>
        <comment>a share in percent</comment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>New</translation>
    </message>
    <message>
        <source>已删除</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>无变化</source>
        <translation>No change</translation>
    </message>
    <message>
        <source>原为 %1</source>
        <translation>was %1</translation>
    </message>
    <message>
        <source>现为 %1</source>
        <translation>now %1</translation>
    </message>
</context>
<context>
    <name>SpectrumLegend</name>
    <message>
        <source>文件类型</source>
        <translation>File types</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <comment>a class&apos;s size and share</comment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>最大的文件</source>
        <translation>Largest files</translation>
    </message>
</context>
<context>
    <name>SpectrumList</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>计入大小</source>
        <translation>Counted size</translation>
    </message>
    <message>
        <source>按单项分配大小统计，reflink 副本（Btrfs、XFS）可能共用磁盘区块。</source>
        <translation>Counted by the space allocated to each item; reflink copies (Btrfs, XFS) may share disk blocks.</translation>
    </message>
    <message>
        <source>上一组</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>下一组</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>路径无法读取或位于其他卷</source>
        <translation>Paths that could not be read or are on another volume</translation>
    </message>
    <message>
        <source>这个文件夹是空的</source>
        <translation>This folder is empty</translation>
    </message>
    <message>
        <source>没有匹配的项目</source>
        <translation>No matching items</translation>
    </message>
    <message>
        <source>正在搜索…</source>
        <translation>Searching…</translation>
    </message>
    <message numerus="yes">
        <source>%1 个路径未计入</source>
        <translation>
            <numerusform>%1 path not counted</numerusform>
            <numerusform>%1 paths not counted</numerusform>
        </translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>撤销移到回收站</source>
        <translation>Undo move to Trash</translation>
    </message>
    <message>
        <source>清空回收站后才会释放这些空间</source>
        <translation>The space is freed when the Trash is emptied</translation>
    </message>
    <message>
        <source>无法读取这个文件夹：%1</source>
        <translation>This folder could not be read: %1</translation>
    </message>
    <message>
        <source>无法读取这个文件夹</source>
        <translation>This folder could not be read</translation>
    </message>
    <message>
        <source>变化</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>自较早的扫描以来的变化，下面是现在的计入大小</source>
        <translation>The change since the earlier scan, above the counted size now</translation>
    </message>
</context>
<context>
    <name>SpectrumRow</name>
    <message>
        <source>%1，%2</source>
        <comment>size, type</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1，位于 %2</source>
        <comment>description, holding folder</comment>
        <translation>%1, in %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %Ln 项</source>
        <comment>a folder&apos;s types and how many items it holds</comment>
        <translation>
            <numerusform>%1 · %Ln item</numerusform>
            <numerusform>%1 · %Ln items</numerusform>
        </translation>
    </message>
    <message>
        <source>占当前文件夹的 %1</source>
        <translation>%1 of the current folder</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <comment>change, size now</comment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <comment>change · size now</comment>
        <translation>%1 · %2</translation>
    </message>
</context>
<context>
    <name>SpectrumWorkspace</name>
    <message>
        <source>搜索结果</source>
        <translation>Search results</translation>
    </message>
    <message numerus="yes">
        <source>%1 项</source>
        <translation>
            <numerusform>%1 item</numerusform>
            <numerusform>%1 items</numerusform>
        </translation>
    </message>
    <message>
        <source>卷已用 · 容量 %1</source>
        <translation>Used on volume · %1 capacity</translation>
    </message>
    <message>
        <source>扫描文件 · 卷的用量未知</source>
        <translation>Scan file · volume usage unknown</translation>
    </message>
    <message numerus="yes">
        <source>最大的 %1 项，共 %2 项</source>
        <translation>
            <numerusform>Largest %1 of %2 item</numerusform>
            <numerusform>Largest %1 of %2 items</numerusform>
        </translation>
    </message>
    <message>
        <source>最大的文件</source>
        <translation>Largest files</translation>
    </message>
    <message>
        <source>现为 %1</source>
        <translation>now %1</translation>
    </message>
    <message>
        <source>%1 · 比较 %2 与 %3</source>
        <comment>size now · the earlier and the later root</comment>
        <translation>%1 · comparing %2 with %3</translation>
    </message>
    <message>
        <source>%1 · 此处没有增长的项目</source>
        <comment>size now · nothing grew</comment>
        <translation>%1 · nothing here grew</translation>
    </message>
</context>
<context>
    <name>TerminalCommand</name>
    <message>
        <source>%1 既不是文件夹也不是扫描文件</source>
        <translation>%1 is neither a folder nor a scan file</translation>
    </message>
    <message>
        <source>标准输入</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>cannot read %1: %2</translation>
    </message>
    <message>
        <source>--top 需要一个不小于 1 的整数，而不是“%1”</source>
        <translation>--top needs a whole number of at least 1, not “%1”</translation>
    </message>
    <message>
        <source>标准输入是终端：请用管道或重定向送入扫描文件</source>
        <translation>standard input is a terminal: send the scan file through a pipe or a redirection</translation>
    </message>
</context>
<context>
    <name>TopCommand</name>
    <message>
        <source>未知的文件类型“%1”：可用 %2，或窗口中显示的类型名称</source>
        <translation>unknown file type “%1”: use %2, or a type’s name as the window shows it</translation>
    </message>
    <message>
        <source>--top 需要一个要读取的文件夹或扫描文件</source>
        <translation>--top needs a folder or a scan file to read</translation>
    </message>
    <message>
        <source>无法写出列表：%1</source>
        <translation>cannot write the list: %1</translation>
    </message>
</context>
<context>
    <name>TrashError</name>
    <message>
        <source>此位置受保护，不能移到回收站。</source>
        <translation>This location is protected and cannot be moved to the Trash.</translation>
    </message>
    <message>
        <source>项目已被移动或修改。请重新扫描后再移动。</source>
        <translation>The item has been moved or changed. Rescan before moving it.</translation>
    </message>
    <message>
        <source>此文件夹扫描不完整。可以单独检查能读取的项目。</source>
        <translation>This folder was not scanned completely. You can still check the items that could be read, one by one.</translation>
    </message>
    <message>
        <source>项目已不在原来的位置。</source>
        <translation>The item is no longer where it was.</translation>
    </message>
</context>
<context>
    <name>TrashFolderFailure</name>
    <message>
        <source>项目所在的卷上没有回收站，也无法创建（%1）。</source>
        <translation>The item’s volume has no Trash, and one could not be created (%1).</translation>
    </message>
    <message>
        <source>项目所在的卷上的回收站不安全：它是符号链接，或不属于当前用户。</source>
        <translation>The Trash on the item’s volume is not safe: it is a symbolic link, or it does not belong to the current user.</translation>
    </message>
    <message>
        <source>项目所在的卷上没有可用的回收站；移到其他卷需要复制，因此没有移动。</source>
        <translation>The item’s volume has no usable Trash. Moving the item to another volume would mean copying it, so it was not moved.</translation>
    </message>
    <message>
        <source>此文件夹包含回收站本身，不能移到回收站。</source>
        <translation>This folder contains the Trash itself and cannot be moved to the Trash.</translation>
    </message>
    <message>
        <source>回收站中没有可用的名称。</source>
        <translation>No free name is left in the Trash.</translation>
    </message>
    <message>
        <source>项目已被移动或修改。请重新扫描后再移动。</source>
        <translation>The item has been moved or changed. Rescan before moving it.</translation>
    </message>
</context>
<context>
    <name>TrashRestoreFailure</name>
    <message>
        <source>项目已不在回收站中，或已被其他项目替换。</source>
        <translation>The item is no longer in the Trash, or another item has replaced it.</translation>
    </message>
    <message>
        <source>项目原来所在的文件夹已被移动、删除或替换。项目仍在回收站中。</source>
        <translation>The folder the item came from was moved, deleted or replaced. The item is still in the Trash.</translation>
    </message>
    <message>
        <source>原来的位置已有同名的项目。将它移走或重命名后可再试一次。</source>
        <translation>An item with the same name is now in its original location. Move or rename it, then try again.</translation>
    </message>
    <message>
        <source>项目移到回收站后被修改过。项目仍在回收站中。</source>
        <translation>The item was changed after it was moved to the Trash. It is still in the Trash.</translation>
    </message>
    <message>
        <source>回收站的文件夹现在是符号链接、不属于当前用户或其他用户也能写入，无法确定其中的项目未被替换。项目仍在回收站中；修正这些文件夹的权限后可再试一次。</source>
        <translation>A folder of the Trash is now a symbolic link, belongs to another user or can be written by other users, so the item in it may have been replaced. The item is still in the Trash; correct the permissions of these folders and try again.</translation>
    </message>
</context>
<context>
    <name>TrashWell</name>
    <message>
        <source>回收站</source>
        <translation>Trash</translation>
    </message>
    <message>
        <source>将项目拖到这里后移入系统回收站</source>
        <translation>Drag items here to move them to the system Trash</translation>
    </message>
    <message>
        <source>正在移动…</source>
        <translation>Moving…</translation>
    </message>
    <message>
        <source>松手即可移动</source>
        <translation>Release to move</translation>
    </message>
    <message>
        <source>将项目拖到这里</source>
        <translation>Drag items here</translation>
    </message>
    <message>
        <source>扫描文件为只读</source>
        <translation>Read-only scan</translation>
    </message>
    <message>
        <source>%1。回收站现有 %2，清空后才会释放。</source>
        <translation>%1. The Trash now holds %2, freed when it is emptied.</translation>
    </message>
    <message>
        <source>回收站 %1</source>
        <translation>Trash %1</translation>
    </message>
</context>
<context>
    <name>VitrelPlot</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>选中文件</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>棱镜，返回上一级</source>
        <translation>Prism, go up one level</translation>
    </message>
</context>
<context>
    <name>WelcomeView</name>
    <message>
        <source>看见磁盘空间</source>
        <translation>See your disk space</translation>
    </message>
    <message>
        <source>输入文件名，按回车扫描并搜索</source>
        <translation>Type a file name and press Enter to scan and search</translation>
    </message>
    <message>
        <source>从工具栏左侧的扫描菜单选择磁盘或文件夹</source>
        <translation>Choose a disk or folder to scan from the menu at the left of the toolbar</translation>
    </message>
</context>
<context>
    <name>WorkspaceCommands</name>
    <message>
        <source>选取文件夹(&amp;C)…</source>
        <translation>&amp;Choose folder…</translation>
    </message>
    <message>
        <source>返回上一级(&amp;U)</source>
        <translation>Go &amp;up one level</translation>
    </message>
    <message>
        <source>重新扫描(&amp;R)</source>
        <translation>&amp;Rescan</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>移到回收站(&amp;T)</source>
        <translation>Move to &amp;Trash</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>后退(&amp;B)</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>前进(&amp;F)</source>
        <translation>&amp;Forward</translation>
    </message>
    <message>
        <source>放大(&amp;I)</source>
        <translation>Zoom &amp;in</translation>
    </message>
    <message>
        <source>缩小(&amp;O)</source>
        <translation>Zoom &amp;out</translation>
    </message>
    <message>
        <source>实际大小(&amp;A)</source>
        <translation>&amp;Actual size</translation>
    </message>
    <message>
        <source>撤销移到回收站(&amp;U)</source>
        <translation>&amp;Undo move to Trash</translation>
    </message>
    <message>
        <source>显示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>打开扫描文件(&amp;O)…</source>
        <translation>&amp;Open scan file…</translation>
    </message>
    <message>
        <source>导出扫描(&amp;E)…</source>
        <translation>&amp;Export scan…</translation>
    </message>
    <message>
        <source>未计入的路径(&amp;N)…</source>
        <translation>Paths &amp;not counted…</translation>
    </message>
    <message>
        <source>最大的文件(&amp;L)</source>
        <translation>&amp;Largest Files</translation>
    </message>
    <message>
        <source>与扫描文件比较(&amp;M)…</source>
        <translation>Co&amp;mpare with Scan File…</translation>
    </message>
    <message>
        <source>与上次扫描比较(&amp;P)</source>
        <translation>Compare with &amp;Previous Scan</translation>
    </message>
</context>
<context>
    <name>WorkspaceModel</name>
    <message>
        <source>无法扫描“%1”</source>
        <translation>Could not scan “%1”</translation>
    </message>
    <message>
        <source>无法移动“%1”</source>
        <translation>Could not move “%1”</translation>
    </message>
    <message>
        <source>已将“%1”移到回收站</source>
        <translation>Moved “%1” to the Trash</translation>
    </message>
    <message>
        <source>请等待当前的扫描或移动完成。</source>
        <translation>Wait until the current scan or move has finished.</translation>
    </message>
    <message>
        <source>此项目已不在扫描结果中。</source>
        <translation>This item is no longer in the scan.</translation>
    </message>
    <message>
        <source>不能将扫描的文件夹本身移到回收站。</source>
        <translation>The scanned folder itself cannot be moved to the Trash.</translation>
    </message>
    <message>
        <source>无法撤销移到回收站</source>
        <translation>Could not undo the move to the Trash</translation>
    </message>
    <message>
        <source>扫描文件中的项目不能移到回收站。</source>
        <translation>Items of a scan file cannot be moved to the Trash.</translation>
    </message>
    <message>
        <source>无法导出扫描</source>
        <translation>Could not export the scan</translation>
    </message>
    <message>
        <source>无法打开扫描文件“%1”</source>
        <translation>Could not open the scan file “%1”</translation>
    </message>
    <message>
        <source>扫描文件记录的是另一台电脑或另一时刻的磁盘，不能重新扫描。</source>
        <translation>A scan file records the disk of another computer or another time; it cannot be scanned again.</translation>
    </message>
    <message>
        <source>它已不在原来的位置：已被删除、移动或重命名。列表中已不再显示它。</source>
        <translation>It is no longer where it was: it was deleted, moved or renamed. It is no longer listed.</translation>
    </message>
    <message>
        <source>“%1”在回收站中被修改过</source>
        <translation>“%1” was changed in the Trash</translation>
    </message>
    <message>
        <source>回收站中仍是移过去的那个项目，但它的内容、权限或时间已经改变。要将它按现在的样子放回原来的位置吗？</source>
        <translation>The Trash still holds the item that was moved there, but its contents, permissions or times have changed. Put it back where it was, as it is now?</translation>
    </message>
    <message>
        <source>放回</source>
        <translation>Put Back</translation>
    </message>
    <message>
        <source>已将扫描导出到“%1”</source>
        <translation>Exported the scan to “%1”</translation>
    </message>
    <message>
        <source>无法打开“%1”</source>
        <translation>Cannot open “%1”</translation>
    </message>
    <message>
        <source>没有找到可以打开它的应用程序。</source>
        <translation>No application was found that can open it.</translation>
    </message>
    <message>
        <source>无法在文件管理器中显示“%1”</source>
        <translation>Cannot show “%1” in the file manager</translation>
    </message>
    <message>
        <source>没有文件管理器应答，也没有找到可以打开它所在文件夹的应用程序。</source>
        <translation>No file manager answered, and no application was found that can open the folder it is in.</translation>
    </message>
    <message>
        <source>位于其他卷，或大小无法计入</source>
        <translation>On another volume, or of a size that cannot be counted</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>Could not be read</translation>
    </message>
    <message>
        <source>无法读取这个文件夹</source>
        <translation>This folder could not be read</translation>
    </message>
    <message numerus="yes">
        <source>其中 %1 项无法读取</source>
        <translation>
            <numerusform>%1 item in it could not be read</numerusform>
            <numerusform>%1 items in it could not be read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已将 %n 项移到回收站（%1）</source>
        <translation>
            <numerusform>Moved %n item to the Trash (%1)</numerusform>
            <numerusform>Moved %n items to the Trash (%1)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>有 %n 项无法移到回收站</source>
        <translation>
            <numerusform>%n item could not be moved to the Trash</numerusform>
            <numerusform>%n items could not be moved to the Trash</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1”：%2</source>
        <comment>item name, why it could not be moved</comment>
        <translation>“%1”: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n 项在回收站中被修改过</source>
        <translation>
            <numerusform>%n item was changed in the Trash</numerusform>
            <numerusform>%n items were changed in the Trash</numerusform>
        </translation>
    </message>
    <message>
        <source>回收站中仍是移过去的那些项目，但它们的内容、权限或时间已经改变。要将它们按现在的样子放回原来的位置吗？</source>
        <translation>The Trash still holds the items that were moved there, but their contents, permissions or times have changed. Put them back where they were, as they are now?</translation>
    </message>
    <message>
        <source>无法比较扫描</source>
        <translation>Cannot compare the scans</translation>
    </message>
</context>
<context>
    <name>WorkspaceToolbar</name>
    <message>
        <source>关闭搜索</source>
        <translation>Close search</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>最大的文件</source>
        <translation>Largest files</translation>
    </message>
    <message>
        <source>移除筛选“%1”</source>
        <translation>Remove the filter “%1”</translation>
    </message>
</context>
<context>
    <name>WorkspaceWindow</name>
    <message>
        <source>好</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
