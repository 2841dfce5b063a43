<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.0" language="zh_CN">
<context>
    <name>LoginDialog</name>
    <message>
        <location filename="../tavro/logindialog.ui" line="26"/>
        <location filename="../merivo/logindialog.ui" line="26"/>
        <source>Dialog</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../tavro/logindialog.ui" line="38"/>
        <location filename="../merivo/logindialog.ui" line="38"/>
        <source>userName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <location filename="../tavro/logindialog.ui" line="51"/>
        <location filename="../merivo/logindialog.ui" line="51"/>
        <source>password</source>
        <translation>密码</translation>
    </message>
    <message>
        <location filename="../tavro/logindialog.ui" line="87"/>
        <location filename="../merivo/logindialog.ui" line="87"/>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <location filename="../tavro/logindialog.ui" line="100"/>
        <location filename="../merivo/logindialog.ui" line="100"/>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../logindialog.cpp" line="63"/>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../logindialog.cpp" line="63"/>
        <source>access denine!</source>
        <translation>用户名密码错误!</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../tavro/mainwindow.ui" line="14"/>
        <location filename="../merivo/mainwindow.ui" line="14"/>
        <source>MainWindow</source>
        <translation>merivo扫描日志</translation>
    </message>
    <message>
        <location filename="../tavro/mainwindow.ui" line="41"/>
        <location filename="../merivo/mainwindow.ui" line="41"/>
        <source>clear list</source>
        <translation>清除列表</translation>
    </message>
    <message>
        <location filename="../tavro/mainwindow.ui" line="89"/>
        <location filename="../merivo/mainwindow.ui" line="89"/>
        <source>refreash</source>
        <translation>刷新</translation>
    </message>
    <message>
        <location filename="../tavro/mainwindow.ui" line="102"/>
        <location filename="../merivo/mainwindow.ui" line="102"/>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="26"/>
        <source>UserName,Computer,FileName,ScanTime,ScanResult</source>
        <translation>用户名,计算机名, 文件名,扫描日期,扫描结果</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="28"/>
        <source>save success</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="29"/>
        <source>save faile</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="30"/>
        <source>scan faile</source>
        <translation>扫描失败</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="248"/>
        <source>warrning</source>
        <translation>警告</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="248"/>
        <source>open file false</source>
        <translation>操作文件失败</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="253"/>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../mainwindow.cpp" line="253"/>
        <source>clean up</source>
        <translation>清除成功</translation>
    </message>
</context>
</TS>
