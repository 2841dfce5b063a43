<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>LoginDialog</name>
    <message>
        <source>Dialog</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>userName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>access denine!</source>
        <translation>用户名密码错误!</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>tavro扫描日志</translation>
    </message>
    <message>
        <source>clear list</source>
        <translation>清除列表</translation>
    </message>
    <message>
        <source>refreash</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>UserName,Computer,FileName,ScanTime,ScanResult</source>
        <translation>用户名,计算机名, 文件名,扫描日期,扫描结果</translation>
    </message>
    <message>
        <source>save success</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>save faile</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>scan faile</source>
        <translation>扫描失败</translation>
    </message>
    <message>
        <source>warrning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>open file false</source>
        <translation>操作文件失败</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>clean up</source>
        <translation>清除成功</translation>
    </message>
    <message>
        <source>Not enough memory: the scan log was not read in full.</source>
        <translation>内存不足，扫描日志未能完整读取。</translation>
    </message>
    <message>
        <source>Empties the scan log file: its records are deleted.</source>
        <translation>清空扫描日志文件：其中的记录将被删除。</translation>
    </message>
    <message>
        <source>Scan log</source>
        <translation>扫描日志</translation>
    </message>
    <message>
        <source>The scan log&apos;s records, one row per scan job: user name, computer name, file name, scan time and scan result. The arrow keys move between the cells.</source>
        <translation>扫描日志的记录，每个扫描作业一行：用户名、计算机名、文件名、扫描日期和扫描结果。方向键在单元格之间移动。</translation>
    </message>
    <message>
        <source>Reads the scan log again.</source>
        <translation>重新读取扫描日志。</translation>
    </message>
    <message>
        <source>Closes the scan log viewer.</source>
        <translation>关闭扫描日志查看器。</translation>
    </message>
</context>
<context>
    <name>ToolTipText</name>
    <message>
        <source>… the text goes on: %L1 characters in all</source>
        <translation>……文本未完，共 %L1 个字符</translation>
    </message>
</context>
</TS>
