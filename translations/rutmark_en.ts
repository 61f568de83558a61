<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CBig5Name</name>
    <message>
        <source>“%1”中的“%2”无法以游戏的 Big5 编码保存。
改用繁体“%3”吗？</source>
        <translation>&quot;%2&quot; in &quot;%1&quot; cannot be saved in the game&apos;s Big5 encoding.
Use the traditional &quot;%3&quot; instead?</translation>
    </message>
    <message>
        <source>“%1”中的“%2”无法以游戏的 Big5 编码保存，请改用别的字。</source>
        <translation>&quot;%2&quot; in &quot;%1&quot; cannot be saved in the game&apos;s Big5 encoding; please use other characters.</translation>
    </message>
</context>
<context>
    <name>CCityPropertyDlg</name>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>城池属性设置</source>
        <translation>City Properties</translation>
    </message>
    <message>
        <source>城池基本属性</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>关卡</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>城池</source>
        <translation>City</translation>
    </message>
    <message>
        <source>城池高级属性</source>
        <translation>Rule</translation>
    </message>
    <message>
        <source>坐标：y</source>
        <translation>Position: y</translation>
    </message>
    <message>
        <source>城池武将设置</source>
        <translation>Generals</translation>
    </message>
    <message>
        <source>本城池中的武将</source>
        <translation>Serving here</translation>
    </message>
    <message>
        <source>移出 -&gt;</source>
        <translation>Out -&gt;</translation>
    </message>
    <message>
        <source>移出本城池中的武将</source>
        <translation>Move the general out of the city</translation>
    </message>
    <message>
        <source>&lt;- 移进</source>
        <translation>&lt;- In</translation>
    </message>
    <message>
        <source>移进本城池中的武将</source>
        <translation>Move the general into the city</translation>
    </message>
    <message>
        <source>所有武将</source>
        <translation>All generals</translation>
    </message>
    <message>
        <source>本城池可搜索的武将</source>
        <translation>To be found here</translation>
    </message>
    <message>
        <source>移出本城池可搜索的武将</source>
        <translation>Take the general out of those to be found here</translation>
    </message>
    <message>
        <source>移进本城池可搜索的武将</source>
        <translation>Add the general to those to be found here</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>君主</source>
        <translation>Lord</translation>
    </message>
    <message>
        <source>武力</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>智力</source>
        <translation>Intellect</translation>
    </message>
    <message>
        <source>HP</source>
        <translation>HP</translation>
    </message>
    <message>
        <source>MP</source>
        <translation>MP</translation>
    </message>
    <message>
        <source>忠诚</source>
        <translation>Loyalty</translation>
    </message>
    <message>
        <source>经验</source>
        <translation>Experience</translation>
    </message>
    <message>
        <source>本城池中已有 %1 名武将，最多 %2 名：“%3”不能移进。请先移出武将。</source>
        <translation>The city already has %1 generals, at most %2: &quot;%3&quot; cannot move in. Move a general out first.</translation>
    </message>
    <message>
        <source>本城池中没有武将，不能设置君主“%1”：请先移进武将。</source>
        <translation>The city has no generals, so the lord &quot;%1&quot; cannot be set: move a general in first.</translation>
    </message>
    <message>
        <source>太守“%1”改为“%2”</source>
        <translation>governor &quot;%1&quot; becomes &quot;%2&quot;</translation>
    </message>
    <message>
        <source>军师“%1”改为“%2”</source>
        <translation>strategist &quot;%1&quot; becomes &quot;%2&quot;</translation>
    </message>
    <message>
        <source>有君主的城池，太守和军师须是本城池中的武将：%1。请确认后再保存。</source>
        <translation>In a city with a lord, the governor and the strategist must serve in the city: %1. Check them, then save again.</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>CDataExchange</name>
    <message>
        <source>请键入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
</context>
<context>
    <name>CDiffDock</name>
    <message>
        <source>差异</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>筛选差异</source>
        <translation>Filter the differences</translation>
    </message>
    <message>
        <source>采用对方的值</source>
        <translation>Take Theirs</translation>
    </message>
    <message>
        <source>所选各行采用另一文件的值</source>
        <translation>Take the other file&apos;s values for the selected rows</translation>
    </message>
    <message>
        <source>差异列表</source>
        <translation>List of differences</translation>
    </message>
    <message>
        <source>差异 (%1)</source>
        <translation>Differences (%1)</translation>
    </message>
    <message>
        <source>请先选择要采用的行</source>
        <translation>Select the rows to take first</translation>
    </message>
    <message>
        <source>有的值未能采用：%1</source>
        <translation>Some values could not be taken: %1</translation>
    </message>
    <message>
        <source>本剧本没有这条记录</source>
        <translation>This scenario has no such record</translation>
    </message>
    <message>
        <source>请用删除命令删去这条记录</source>
        <translation>Delete this record with the Delete command</translation>
    </message>
    <message>
        <source>新的君主或路径请用新建命令添加</source>
        <translation>Add a new lord or path with the New commands</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>CDiffModel</name>
    <message>
        <source>君主</source>
        <translation>Lord</translation>
    </message>
    <message>
        <source>城市</source>
        <translation>City</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>武将</source>
        <translation>General</translation>
    </message>
    <message>
        <source>整条记录</source>
        <translation>Whole record</translation>
    </message>
    <message>
        <source>有</source>
        <translation>present</translation>
    </message>
    <message>
        <source>没有</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>本剧本</source>
        <translation>This scenario</translation>
    </message>
    <message>
        <source>对方</source>
        <translation>Theirs</translation>
    </message>
</context>
<context>
    <name>CEditRefusal</name>
    <message>
        <source>武将姓名不能为空：城池的太守、军师和君主都以姓名找到武将。</source>
        <translation>A general&apos;s name cannot be empty: cities find their governor, strategist and lord&apos;s general by name.</translation>
    </message>
    <message>
        <source>已有名为“%1”的武将：城池的太守、军师和君主以姓名找到武将，同名的只会找到第一个。</source>
        <translation>There is a general named &quot;%1&quot; already: cities find generals by name, and only the first of a name is found.</translation>
    </message>
    <message>
        <source>武将姓名“%1”在 Big5 中占 %2 字节：游戏只读回 %3 字节。</source>
        <translation>The general&apos;s name &quot;%1&quot; takes %2 bytes in Big5: the game reads back only %3.</translation>
    </message>
    <message>
        <source>“%1”是另一位君主的名字：游戏读回时，会把这个名字的武将当作那位君主自己的武将。</source>
        <translation>&quot;%1&quot; is the name of another lord: reading it back, the game takes a general of this name for that lord&apos;s own general.</translation>
    </message>
    <message>
        <source>城池名称不能为空：道路、武将和城池的君主以名称找到城池。</source>
        <translation>A city&apos;s name cannot be empty: paths and generals find cities by name.</translation>
    </message>
    <message>
        <source>城池名称“%1”含有空格：武将的 POS 以空格分隔城池名称，名称中不能有空格。</source>
        <translation>The city name &quot;%1&quot; holds a space: a general&apos;s POS separates city names by spaces, so a name cannot hold one.</translation>
    </message>
    <message>
        <source>城池名称“%1”在 Big5 中占 %2 字节：游戏只读回 %3 字节（8 个汉字）。</source>
        <translation>The city name &quot;%1&quot; takes %2 bytes in Big5: the game reads back only %3 (8 Chinese characters).</translation>
    </message>
    <message>
        <source>已有名为“%1”的城池：道路和武将以名称找到城池，名称不能重复。</source>
        <translation>There is a city named &quot;%1&quot; already: paths and generals find cities by name, so names cannot repeat.</translation>
    </message>
    <message>
        <source>这名武将没有姓名，不能成为君主：游戏以姓名找到君主和他自己的武将。</source>
        <translation>This general has no name and cannot become a lord: the game finds a lord and his own general by name.</translation>
    </message>
    <message>
        <source>已有名为“%1”的君主：游戏以姓名找到君主，同名的只会找到第一个。</source>
        <translation>There is a lord named &quot;%1&quot; already: the game finds lords by name, and only the first of a name is found.</translation>
    </message>
    <message>
        <source>君主名字“%1”在 Big5 中占 %2 字节：游戏只读回 %3 字节。</source>
        <translation>The lord&apos;s name &quot;%1&quot; takes %2 bytes in Big5: the game reads back only %3.</translation>
    </message>
    <message>
        <source>已有另一名武将名为“%1”：游戏以名字找到君主自己的武将，读回时会把那名武将当作这位君主自己的武将。</source>
        <translation>Another general is named &quot;%1&quot;: the game finds a lord&apos;s own general by name and would take that general for this lord&apos;s own.</translation>
    </message>
    <message>
        <source>“%1”中的“%2”无法以游戏的 Big5 编码保存，请改用别的字。</source>
        <translation>&quot;%2&quot; in &quot;%1&quot; cannot be saved in the game&apos;s Big5 encoding; please use other characters.</translation>
    </message>
    <message>
        <source>“%1”含有换行或空字符：游戏读到那里就结束这一行。</source>
        <translation>&quot;%1&quot; holds a line break or a NUL: the game ends the line there.</translation>
    </message>
    <message>
        <source>“%1”以空白结尾：游戏读回时会去掉它。</source>
        <translation>&quot;%1&quot; ends in white space: the game drops it when reading it back.</translation>
    </message>
    <message>
        <source>请键入一个整数。</source>
        <translation>Please enter an integer.</translation>
    </message>
    <message>
        <source>“%1”太长：游戏一行只读 %2 个字节，其余的会当作另一行读。</source>
        <translation>&quot;%1&quot; is too long: the game reads %2 bytes of a line and the rest as another line.</translation>
    </message>
    <message>
        <source>%1最多 %2 项：游戏只读这么多。</source>
        <translation>%1: at most %2 entries, as many as the game reads.</translation>
    </message>
    <message>
        <source>道路太长：游戏读不回这么长的道路。</source>
        <translation>The path is too long: the game cannot read back a path this long.</translation>
    </message>
    <message>
        <source>在野的武将要有所在的城池：游戏在那座城池里找到他。</source>
        <translation>An unemployed general needs a city: the game finds him there.</translation>
    </message>
    <message>
        <source>君主自己的武将为他效力：他的君主和状态不能改。</source>
        <translation>A lord&apos;s own general serves him: his lord and status cannot change.</translation>
    </message>
    <message>
        <source>在城池中登用的武将为这座城池的君主效力：请选这座城池的君主，或“（无）”。</source>
        <translation>A general enlisted in a city serves its lord: choose the lord of that city, or &quot;(none)&quot;.</translation>
    </message>
    <message>
        <source>“%1”无法保存。</source>
        <translation>&quot;%1&quot; cannot be saved.</translation>
    </message>
    <message>
        <source>仍然使用这个姓名吗？</source>
        <translation>Use this name all the same?</translation>
    </message>
</context>
<context>
    <name>CEditorCommands</name>
    <message>
        <source>%1 条路径一并删除</source>
        <translation>%1 paths are deleted with it</translation>
    </message>
    <message>
        <source>%1 名武将不再属于任何城池</source>
        <translation>%1 generals no longer belong to any city</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>已保存 Times1.ini（%1）</source>
        <translation>Times1.ini saved (%1)</translation>
    </message>
    <message>
        <source>君主 %1 没有城池</source>
        <translation>The lord %1 holds no city</translation>
    </message>
    <message>
        <source>删除 %1？</source>
        <translation>Delete %1?</translation>
    </message>
    <message>
        <source>它的 %1。</source>
        <translation>Its %1.</translation>
    </message>
</context>
<context>
    <name>CFacePickerDlg</name>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>选择头像</source>
        <translation>Choose Portrait</translation>
    </message>
    <message>
        <source>查找(&amp;S)：</source>
        <translation>&amp;Search:</translation>
    </message>
    <message>
        <source>查找头像</source>
        <translation>Find a portrait</translation>
    </message>
    <message>
        <source>头像</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>导入头像...</source>
        <translation>Import Portrait...</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>头像名称只能由字母、数字、_ 和 - 组成，最多 %1 个字符。</source>
        <translation>A portrait name holds only letters, digits, _ and -, at most %1 characters.</translation>
    </message>
    <message>
        <source>无法读取图片 %1：%2</source>
        <translation>Cannot read the picture %1: %2</translation>
    </message>
    <message>
        <source>无法转换图片：%1</source>
        <translation>Cannot convert the picture: %1</translation>
    </message>
    <message>
        <source>导入头像</source>
        <translation>Import Portrait</translation>
    </message>
    <message>
        <source>头像名称（字母、数字、_ 和 -）：</source>
        <translation>Portrait name (letters, digits, _ and -):</translation>
    </message>
    <message>
        <source>头像名称</source>
        <translation>Portrait name</translation>
    </message>
    <message>
        <source>已有头像 %1，替换它吗？</source>
        <translation>The portrait %1 exists already. Replace it?</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>图片 (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>Pictures (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
</context>
<context>
    <name>CField</name>
    <message>
        <source>：</source>
        <translation>:</translation>
    </message>
    <message>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>头像</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>武力</source>
        <translation>Str</translation>
    </message>
    <message>
        <source>智力</source>
        <translation>Int</translation>
    </message>
    <message>
        <source>忠诚</source>
        <translation>Loyal</translation>
    </message>
    <message>
        <source>士气</source>
        <translation>Spirit</translation>
    </message>
    <message>
        <source>经验</source>
        <translation>Exp</translation>
    </message>
    <message>
        <source>城池</source>
        <translation>City</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>武器</source>
        <translation>Weapon</translation>
    </message>
    <message>
        <source>马匹</source>
        <translation>Horse</translation>
    </message>
    <message>
        <source>物品</source>
        <translation>Thing</translation>
    </message>
    <message>
        <source>阵型</source>
        <translation>Formation</translation>
    </message>
    <message>
        <source>兵种</source>
        <translation>Troops</translation>
    </message>
    <message>
        <source>君主</source>
        <translation>Lord</translation>
    </message>
    <message>
        <source>节操</source>
        <translation>Virtue</translation>
    </message>
    <message>
        <source>武将形象</source>
        <translation>Figure</translation>
    </message>
    <message>
        <source>武将技</source>
        <translation>Skills</translation>
    </message>
    <message>
        <source>军师技</source>
        <translation>Strategies</translation>
    </message>
    <message>
        <source>太守</source>
        <translation>Prefect</translation>
    </message>
    <message>
        <source>军师</source>
        <translation>Advisor</translation>
    </message>
    <message>
        <source>人口</source>
        <translation>People</translation>
    </message>
    <message>
        <source>城防</source>
        <translation>Defense</translation>
    </message>
    <message>
        <source>金钱</source>
        <translation>Money</translation>
    </message>
    <message>
        <source>坐标</source>
        <translation>Coords</translation>
    </message>
    <message>
        <source>武将</source>
        <translation>General</translation>
    </message>
    <message>
        <source>旗帜</source>
        <translation>Flag</translation>
    </message>
    <message>
        <source>音轨</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
</context>
<context>
    <name>CFindIndex</name>
    <message>
        <source>城池</source>
        <translation>City</translation>
    </message>
    <message>
        <source>君主</source>
        <translation>Lord</translation>
    </message>
    <message>
        <source>武将</source>
        <translation>General</translation>
    </message>
    <message>
        <source>技能</source>
        <translation>Skill</translation>
    </message>
    <message>
        <source>军师技</source>
        <translation>Strategy</translation>
    </message>
    <message>
        <source>武器</source>
        <translation>Weapon</translation>
    </message>
    <message>
        <source>马匹</source>
        <translation>Horse</translation>
    </message>
    <message>
        <source>物品</source>
        <translation>Thing</translation>
    </message>
    <message>
        <source>关卡 </source>
        <translation>Pass </translation>
    </message>
    <message>
        <source>城池 </source>
        <translation>City </translation>
    </message>
    <message>
        <source>%1 城</source>
        <translation>%1 cities</translation>
    </message>
    <message>
        <source>%1 名武将</source>
        <translation>%1 generals</translation>
    </message>
</context>
<context>
    <name>CFindPopup</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>城池、君主、武将、技能或物品的名字</source>
        <translation>Name of a city, lord, general, skill or item</translation>
    </message>
    <message>
        <source>查找结果数</source>
        <translation>Number of results</translation>
    </message>
    <message>
        <source>查找结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>没有找到</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>共 %1 项，显示前 %2 项</source>
        <translation>%1 found, the first %2 shown</translation>
    </message>
    <message>
        <source>共 %1 项</source>
        <translation>%1 found</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>CGeneralProperty</name>
    <message>
        <source>更换头像...</source>
        <translation>Portrait...</translation>
    </message>
    <message>
        <source>朴刀兵</source>
        <translation>Saber</translation>
    </message>
    <message>
        <source>长枪兵</source>
        <translation>Spear</translation>
    </message>
    <message>
        <source>大刀兵</source>
        <translation>Glaive</translation>
    </message>
    <message>
        <source>弓箭兵</source>
        <translation>Archer</translation>
    </message>
    <message>
        <source>链锤兵</source>
        <translation>Flail</translation>
    </message>
    <message>
        <source>飞刀兵</source>
        <translation>Knife</translation>
    </message>
    <message>
        <source>武斗兵</source>
        <translation>Fighter</translation>
    </message>
    <message>
        <source>蛮族兵</source>
        <translation>Tribal</translation>
    </message>
    <message>
        <source>铁锤兵</source>
        <translation>Hammer</translation>
    </message>
    <message>
        <source>藤甲兵</source>
        <translation>Rattan</translation>
    </message>
    <message>
        <source>黄巾兵</source>
        <translation>Turban</translation>
    </message>
    <message>
        <source>弩    兵</source>
        <translation>Crossbow</translation>
    </message>
    <message>
        <source>女    兵</source>
        <translation>Women</translation>
    </message>
    <message>
        <source>方形之阵</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>圆形之阵</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>锥形之阵</source>
        <translation>Wedge</translation>
    </message>
    <message>
        <source>雁形之阵</source>
        <translation>Geese</translation>
    </message>
    <message>
        <source>玄襄之阵</source>
        <translation>Mystic</translation>
    </message>
    <message>
        <source>鱼丽之阵</source>
        <translation>Scales</translation>
    </message>
    <message>
        <source>勾形之阵</source>
        <translation>Hook</translation>
    </message>
    <message>
        <source>冲锋之阵</source>
        <translation>Charge</translation>
    </message>
    <message>
        <source>箭矢之阵</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>武将属性</source>
        <translation>General Properties</translation>
    </message>
    <message>
        <source>基本属性</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>武将头像</source>
        <translation>Portrait of the general</translation>
    </message>
    <message>
        <source>姓名:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>上一个武将</source>
        <translation>Previous general</translation>
    </message>
    <message>
        <source>下一个武将</source>
        <translation>Next general</translation>
    </message>
    <message>
        <source>等级：</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>%1 等级</source>
        <translation>%1 level</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>%1 (不在目录中)</source>
        <translation>%1 (not in the catalog)</translation>
    </message>
    <message>
        <source>出错啦！</source>
        <translation>Something went wrong!</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>（未用）</source>
        <translation>(unused)</translation>
    </message>
    <message>
        <source>复制武将</source>
        <translation>Copy General</translation>
    </message>
    <message>
        <source>删除武将</source>
        <translation>Delete General</translation>
    </message>
    <message>
        <source>“%1”是君主，不能删除：君主和他自己的武将是同一个人。</source>
        <translation>&quot;%1&quot; is a lord and cannot be deleted: a lord and his own general are one person.</translation>
    </message>
    <message>
        <source>删除武将“%1”？他担任的太守、军师之职将空出。</source>
        <translation>Delete the general &quot;%1&quot;? The posts of governor or strategist he holds become empty.</translation>
    </message>
    <message>
        <source>使用兵种：%1</source>
        <translation>Troops in use: %1</translation>
    </message>
    <message>
        <source>使用阵型：%1</source>
        <translation>Formation in use: %1</translation>
    </message>
</context>
<context>
    <name>CGeneralsDock</name>
    <message>
        <source>武将一览</source>
        <translation>All Generals</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>筛选：名称、君主或城池</source>
        <translation>Filter: name, lord or city</translation>
    </message>
    <message>
        <source>显示的武将数</source>
        <translation>Generals shown</translation>
    </message>
    <message>
        <source>显示 %1 / %2</source>
        <translation>Showing %1 / %2</translation>
    </message>
</context>
<context>
    <name>CGeneralsModel</name>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>状态只能是 登、野 或 未。</source>
        <translation>The status can only be 登, 野 or 未.</translation>
    </message>
    <message>
        <source>没有名为“%1”的城池。</source>
        <translation>There is no city named &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>没有名为“%1”的君主。</source>
        <translation>There is no lord named &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>超出了表格。</source>
        <translation>Beyond the table.</translation>
    </message>
    <message>
        <source>“%1”一栏不能在表中修改。</source>
        <translation>&quot;%1&quot; cannot be edited in the table.</translation>
    </message>
</context>
<context>
    <name>CGeneralsTable</name>
    <message>
        <source>武将一览</source>
        <translation>All Generals</translation>
    </message>
    <message>
        <source>已复制 %1 行</source>
        <translation>%1 rows copied</translation>
    </message>
    <message>
        <source>已粘贴 %1 行</source>
        <translation>%1 rows pasted</translation>
    </message>
    <message>
        <source>已删除武将 %1</source>
        <translation>General %1 deleted</translation>
    </message>
    <message>
        <source>已复制为 %1</source>
        <translation>Copied as %1</translation>
    </message>
    <message>
        <source>武将属性...</source>
        <translation>General Properties...</translation>
    </message>
    <message>
        <source>复制武将</source>
        <translation>Copy General</translation>
    </message>
    <message>
        <source>删除武将</source>
        <translation>Delete General</translation>
    </message>
    <message>
        <source>君主属性...</source>
        <translation>Lord Properties...</translation>
    </message>
    <message>
        <source>粘贴被拒绝：第 %1 行第 %2 列：%3</source>
        <translation>Paste refused: row %1, column %2: %3</translation>
    </message>
    <message>
        <source>粘贴被拒绝：第 %1 行第 %2 列（%3）：%4</source>
        <translation>Paste refused: row %1, column %2 (%3): %4</translation>
    </message>
</context>
<context>
    <name>CHelpDlg</name>
    <message>
        <source>快捷键一览</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>作用</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>如何编辑</source>
        <translation>How to Edit</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>&lt;h3&gt;选择和拖动&lt;/h3&gt;&lt;p&gt;单击城池选中它，按住左键拖动可移动城池；与它相连的路径端点随之移动。按住中键拖动可平移地图，Ctrl+滚轮缩放。&lt;/p&gt;&lt;h3&gt;路径&lt;/h3&gt;&lt;p&gt;先用“查看 → 显示路径”(Ctrl+P) 打开路径显示。在城池上单击右键开始一条新路径，之后每次右键单击添加一个路径点，最后一点落在哪座城池上，路径就通到哪里。左键拖动路径点可移动它；Delete 删除选中的路径点，选中第一个点时删除整条路径。&lt;/p&gt;&lt;h3&gt;对话框&lt;/h3&gt;&lt;p&gt;双击城池打开“城池属性”：人口、金钱、君主、太守、军师和在城武将。在其中双击武将打开“武将属性”。“保存”写入修改，整个对话框的修改是一步撤销。&lt;/p&gt;&lt;h3&gt;查找&lt;/h3&gt;&lt;p&gt;Ctrl+F 按名字查找城池、君主、武将、技能或物品，选中结果即转到它。&lt;/p&gt;&lt;h3&gt;武将一览&lt;/h3&gt;&lt;p&gt;Ctrl+T 打开所有武将的表格：单击表头排序，在筛选框中输入文字筛选，按 F2 或直接输入即可修改单元格（君主、城池和状态也可以），Ctrl+C / Ctrl+V 与电子表格交换数据。双击一行或按 Enter 打开该武将的对话框。&lt;/p&gt;&lt;h3&gt;问题&lt;/h3&gt;&lt;p&gt;F7 检查剧本，“问题”窗格列出保存后会丢失或找不到的数据；双击一行转到相关的记录。&lt;/p&gt;&lt;h3&gt;保存&lt;/h3&gt;&lt;p&gt;Ctrl+S 把剧本写回数据文件夹中的 Times1.ini。“文件 → 打开文件夹”(Ctrl+O) 编辑另一个游戏文件夹。&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Selecting and dragging&lt;/h3&gt;&lt;p&gt;A click on a city selects it; dragging with the left button moves it, and the ends of its paths move with it. Dragging with the middle button pans the map, Ctrl+wheel zooms.&lt;/p&gt;&lt;h3&gt;Paths&lt;/h3&gt;&lt;p&gt;First show the paths with &quot;View → Show Paths&quot; (Ctrl+P). A right click on a city starts a new path; each further right click adds a point, and the city the last point lands on is where the path leads. Drag a point with the left button to move it; Delete deletes the selected point, or the whole path when its first point is selected.&lt;/p&gt;&lt;h3&gt;Dialogs&lt;/h3&gt;&lt;p&gt;A double click on a city opens &quot;City Properties&quot;: population, money, lord, governor, strategist and the generals in the city. A double click on a general there opens &quot;General Properties&quot;. &quot;Save&quot; writes the changes; all the changes of the dialog are one undo step.&lt;/p&gt;&lt;h3&gt;Find&lt;/h3&gt;&lt;p&gt;Ctrl+F finds a city, lord, general, skill or item by name; choosing a result goes there.&lt;/p&gt;&lt;h3&gt;All generals&lt;/h3&gt;&lt;p&gt;Ctrl+T opens the table of all generals: a click on a heading sorts, text in the filter box filters, F2 or typing edits a cell (the lord, city and status too), and Ctrl+C / Ctrl+V exchange cells with a spreadsheet. A double click on a row or Enter opens the general&apos;s dialog.&lt;/p&gt;&lt;h3&gt;Problems&lt;/h3&gt;&lt;p&gt;F7 checks the scenario: the &quot;Problems&quot; pane lists the data that a save would lose or that will not be found; a double click on a row goes to its record.&lt;/p&gt;&lt;h3&gt;Saving&lt;/h3&gt;&lt;p&gt;Ctrl+S writes the scenario back to Times1.ini in the data folder. &quot;File → Open Folder&quot; (Ctrl+O) edits another game folder.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>CLordPropertyDlg</name>
    <message>
        <source>君主属性</source>
        <translation>Lord Properties</translation>
    </message>
    <message>
        <source>名字(&amp;N)：</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>旗帜</source>
        <translation>Flag</translation>
    </message>
    <message>
        <source>旗帜编号(&amp;F)：</source>
        <translation>&amp;Flag number:</translation>
    </message>
    <message>
        <source>音轨(&amp;M)：</source>
        <translation>&amp;Music:</translation>
    </message>
    <message>
        <source>类型(&amp;T)：</source>
        <translation>&amp;Type:</translation>
    </message>
    <message>
        <source>所辖城池（%1 座）(&amp;C)：</source>
        <translation>&amp;Cities held (%1):</translation>
    </message>
    <message>
        <source>所辖城池</source>
        <translation>Cities held</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>打开文件夹...	Ctrl+O</source>
        <translation>Open Folder...	Ctrl+O</translation>
    </message>
    <message>
        <source>打开另一个游戏的数据文件夹，编辑其中的 Times1.ini</source>
        <translation>Open another game&apos;s data folder and edit its Times1.ini</translation>
    </message>
    <message>
        <source>最近的文件夹(&amp;R)</source>
        <translation>&amp;Recent Folders</translation>
    </message>
    <message>
        <source>重新载入</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>从磁盘重新读取数据文件夹中的剧本</source>
        <translation>Read the scenario of the data folder again from disk</translation>
    </message>
    <message>
        <source>快捷键一览</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>列出所有快捷键和鼠标操作</source>
        <translation>List every shortcut and mouse action</translation>
    </message>
    <message>
        <source>如何编辑</source>
        <translation>How to Edit</translation>
    </message>
    <message>
        <source>简要说明如何选择、拖动、画路径和编辑记录</source>
        <translation>How to select, drag, draw paths and edit records, in brief</translation>
    </message>
    <message>
        <source>单击</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>选中城池，路径显示时选中路径点</source>
        <translation>Select a city; with paths shown, a path point</translation>
    </message>
    <message>
        <source>左键拖动</source>
        <translation>Left drag</translation>
    </message>
    <message>
        <source>移动选中的城池或路径点</source>
        <translation>Move the selected city or path point</translation>
    </message>
    <message>
        <source>双击城池</source>
        <translation>Double click on a city</translation>
    </message>
    <message>
        <source>城池属性</source>
        <translation>City Properties</translation>
    </message>
    <message>
        <source>右键单击</source>
        <translation>Right click</translation>
    </message>
    <message>
        <source>路径显示时：在城池上开始新路径，或给选中的路径添加一点</source>
        <translation>With paths shown: start a new path on a city, or add a point to the selected path</translation>
    </message>
    <message>
        <source>中键拖动</source>
        <translation>Middle drag</translation>
    </message>
    <message>
        <source>平移地图</source>
        <translation>Pan the map</translation>
    </message>
    <message>
        <source>Ctrl+滚轮</source>
        <translation>Ctrl+Wheel</translation>
    </message>
    <message>
        <source>缩放地图</source>
        <translation>Zoom the map</translation>
    </message>
    <message>
        <source>方向键、PgUp、PgDown</source>
        <translation>Arrow keys, PgUp, PgDown</translation>
    </message>
    <message>
        <source>滚动地图</source>
        <translation>Scroll the map</translation>
    </message>
    <message>
        <source>Home、End</source>
        <translation>Home, End</translation>
    </message>
    <message>
        <source>滚动到地图的左边、右边；加 Ctrl 到左上角、右下角</source>
        <translation>Scroll to the left or right edge of the map; with Ctrl to the top left or bottom right corner</translation>
    </message>
    <message>
        <source>武将属性</source>
        <translation>General Properties</translation>
    </message>
    <message>
        <source>武将一览中 Ctrl+C、Ctrl+V</source>
        <translation>Ctrl+C, Ctrl+V in All Generals</translation>
    </message>
    <message>
        <source>复制选中的单元格、从当前单元格起粘贴</source>
        <translation>Copy the selected cells, paste from the current cell on</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>关闭对话框或查找框</source>
        <translation>Close a dialog or the find box</translation>
    </message>
    <message>
        <source>保存进度</source>
        <translation>Save progress</translation>
    </message>
    <message>
        <source>正在检查下次读取时会丢失的数据，检查完毕即保存…</source>
        <translation>Checking what the next load would lose; saving once the check is done…</translation>
    </message>
    <message>
        <source>这不是文件夹。</source>
        <translation>This is not a folder.</translation>
    </message>
    <message>
        <source>无法打开文件夹 %1。
%2</source>
        <translation>Cannot open the folder %1.
%2</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>打开游戏的数据文件夹</source>
        <translation>Open the game&apos;s data folder</translation>
    </message>
    <message>
        <source>放弃对 Times1.ini 的更改，从磁盘重新载入吗？</source>
        <translation>Give up the changes to Times1.ini and load it again from disk?</translation>
    </message>
    <message>
        <source>语言(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>As the System</translation>
    </message>
    <message>
        <source>界面语言，下次启动时生效</source>
        <translation>The language of the editor, from its next start</translation>
    </message>
    <message>
        <source>下次启动时界面语言为：%1</source>
        <translation>From the next start the editor speaks: %1</translation>
    </message>
    <message>
        <source>无标题</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>保存(&amp;S)	Ctrl+S</source>
        <translation>&amp;Save	Ctrl+S</translation>
    </message>
    <message>
        <source>保存活动文档</source>
        <translation>Save the scenario</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>新建城市	Ctrl+C</source>
        <translation>New City	Ctrl+C</translation>
    </message>
    <message>
        <source>新建君主	Ctrl+K</source>
        <translation>New Lord	Ctrl+K</translation>
    </message>
    <message>
        <source>新建武将	Ctrl+G</source>
        <translation>New General	Ctrl+G</translation>
    </message>
    <message>
        <source>新建武将</source>
        <translation>New General</translation>
    </message>
    <message>
        <source>删除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>查找(&amp;F)...	Ctrl+F</source>
        <translation>&amp;Find...	Ctrl+F</translation>
    </message>
    <message>
        <source>按名字查找城池、君主、武将、技能或物品并转到它</source>
        <translation>Find a city, lord, general, skill or item by name and go to it</translation>
    </message>
    <message>
        <source>撤销(&amp;U)	Ctrl+Z</source>
        <translation>&amp;Undo	Ctrl+Z</translation>
    </message>
    <message>
        <source>重做(&amp;R)	Ctrl+Y</source>
        <translation>&amp;Redo	Ctrl+Y</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>工具栏(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>显示或隐藏工具栏</source>
        <translation>Show or hide the toolbar</translation>
    </message>
    <message>
        <source>显隐工具栏</source>
        <translation>Toggle toolbar</translation>
    </message>
    <message>
        <source>状态栏(&amp;S)</source>
        <translation>&amp;Status Bar</translation>
    </message>
    <message>
        <source>显示或隐藏状态栏</source>
        <translation>Show or hide the status bar</translation>
    </message>
    <message>
        <source>显隐状态栏</source>
        <translation>Toggle status bar</translation>
    </message>
    <message>
        <source>显示路径(&amp;P)</source>
        <translation>Show &amp;Paths</translation>
    </message>
    <message>
        <source>切换路径显示</source>
        <translation>Show or hide the paths</translation>
    </message>
    <message>
        <source>武将一览(&amp;T)	Ctrl+T</source>
        <translation>All &amp;Generals	Ctrl+T</translation>
    </message>
    <message>
        <source>显示或隐藏所有武将的表格</source>
        <translation>Show or hide the table of all generals</translation>
    </message>
    <message>
        <source>武将一览</source>
        <translation>All Generals</translation>
    </message>
    <message>
        <source>检查(&amp;C)	F7</source>
        <translation>&amp;Check	F7</translation>
    </message>
    <message>
        <source>检查剧本，在“问题”窗格列出会丢失或找不到的数据</source>
        <translation>Check the scenario and list in the &quot;Problems&quot; pane the data that would be lost or not found</translation>
    </message>
    <message>
        <source>放大	Ctrl++</source>
        <translation>Zoom In	Ctrl++</translation>
    </message>
    <message>
        <source>放大地图</source>
        <translation>Zoom in on the map</translation>
    </message>
    <message>
        <source>缩小	Ctrl+-</source>
        <translation>Zoom Out	Ctrl+-</translation>
    </message>
    <message>
        <source>缩小地图</source>
        <translation>Zoom out of the map</translation>
    </message>
    <message>
        <source>实际大小	Ctrl+0</source>
        <translation>Actual Size	Ctrl+0</translation>
    </message>
    <message>
        <source>按 100% 显示地图</source>
        <translation>Show the map at 100%</translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation>Fit to Window</translation>
    </message>
    <message>
        <source>在窗口中显示整个地图</source>
        <translation>Show the whole map in the window</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于 Rutmark(&amp;A)...</source>
        <translation>&amp;About Rutmark...</translation>
    </message>
    <message>
        <source>显示程序信息，版本号和版权</source>
        <translation>Show the program information, version and copyright</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>新建(&amp;N)	Ctrl+N</source>
        <translation>&amp;New	Ctrl+N</translation>
    </message>
    <message>
        <source>打开(&amp;O)...	Ctrl+O</source>
        <translation>&amp;Open...	Ctrl+O</translation>
    </message>
    <message>
        <source>另存为(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>打印(&amp;P)...	Ctrl+P</source>
        <translation>&amp;Print...	Ctrl+P</translation>
    </message>
    <message>
        <source>打印预览(&amp;V)</source>
        <translation>Print Pre&amp;view</translation>
    </message>
    <message>
        <source>打印设置(&amp;R)...</source>
        <translation>P&amp;rint Setup...</translation>
    </message>
    <message>
        <source>最近文件</source>
        <translation>Recent File</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>工具栏</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>缩放</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>文件 %1：%2</source>
        <translation>File %1: %2</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>是否保存对 Times1.ini 的更改？</source>
        <translation>Save the changes to Times1.ini?</translation>
    </message>
    <message>
        <source>比较(&amp;D)...</source>
        <translation>&amp;Differences...</translation>
    </message>
    <message>
        <source>列出本剧本与另一剧本文件的差异</source>
        <translation>List what differs between this scenario and another scenario file</translation>
    </message>
    <message>
        <source>与哪个剧本文件比较</source>
        <translation>Compare with which scenario file</translation>
    </message>
    <message>
        <source>剧本文件 (*.ini);;所有文件 (*)</source>
        <translation>Scenario files (*.ini);;All files (*)</translation>
    </message>
    <message>
        <source>无法读取 %1。
%2</source>
        <translation>Cannot read %1.
%2</translation>
    </message>
    <message>
        <source>武将一览中 Enter 或双击一行</source>
        <translation>Enter or double click on a row in All Generals</translation>
    </message>
    <message>
        <source>武将一览中 F2 或直接输入</source>
        <translation>F2 or typing in All Generals</translation>
    </message>
    <message>
        <source>修改单元格</source>
        <translation>Edit the cell</translation>
    </message>
    <message>
        <source>复制武将</source>
        <translation>Copy General</translation>
    </message>
    <message>
        <source>复制武将一览中选中的武将</source>
        <translation>Copy the general selected in All Generals</translation>
    </message>
    <message>
        <source>删除武将</source>
        <translation>Delete General</translation>
    </message>
    <message>
        <source>删除武将一览中选中的武将</source>
        <translation>Delete the general selected in All Generals</translation>
    </message>
    <message>
        <source>大写</source>
        <translation>CAP</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>滚动</source>
        <translation>SCRL</translation>
    </message>
    <message>
        <source>请先在武将一览中选中一名武将。</source>
        <translation>Select a general in All Generals first.</translation>
    </message>
    <message>
        <source>君主属性...</source>
        <translation>Lord Properties...</translation>
    </message>
    <message>
        <source>编辑选中城池的君主，或武将一览中选中武将的君主</source>
        <translation>Edit the lord of the selected city, or of the general selected in All Generals</translation>
    </message>
    <message>
        <source>请先在地图上选中一座有君主的城池，或在武将一览中选中一名有君主的武将。</source>
        <translation>Select a city with a lord on the map, or a general with a lord in All Generals, first.</translation>
    </message>
    <message>
        <source>撤销 %1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>重做 %1</source>
        <translation>Redo %1</translation>
    </message>
</context>
<context>
    <name>CMessageBox</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CNewGeneralDlg</name>
    <message>
        <source>选择头像</source>
        <translation>Choose Portrait</translation>
    </message>
    <message>
        <source>新建武将</source>
        <translation>New General</translation>
    </message>
    <message>
        <source>武将头像</source>
        <translation>Portrait of the general</translation>
    </message>
    <message>
        <source>姓名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>头像：</source>
        <translation>Face:</translation>
    </message>
    <message>
        <source>属性设置</source>
        <translation>Properties</translation>
    </message>
</context>
<context>
    <name>CNewKingDlg</name>
    <message>
        <source>新建君主</source>
        <translation>New Lord</translation>
    </message>
    <message>
        <source>武将：</source>
        <translation>General:</translation>
    </message>
    <message>
        <source>旗帜：</source>
        <translation>Flag:</translation>
    </message>
    <message>
        <source>音轨：</source>
        <translation>Music:</translation>
    </message>
    <message>
        <source>类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>未选中君主武将！</source>
        <translation>No general chosen for the lord!</translation>
    </message>
    <message>
        <source>内部错误1</source>
        <translation>Internal error 1</translation>
    </message>
</context>
<context>
    <name>CProblemsDock</name>
    <message>
        <source>筛选问题</source>
        <translation>Filter the problems</translation>
    </message>
    <message>
        <source>问题种类</source>
        <translation>Kind of problem</translation>
    </message>
    <message>
        <source>全部种类</source>
        <translation>All kinds</translation>
    </message>
    <message>
        <source>丢失数据</source>
        <translation>Data lost</translation>
    </message>
    <message>
        <source>缺少文件</source>
        <translation>File missing</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>已复制 %1 行</source>
        <translation>%1 rows copied</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>Problems</translation>
    </message>
    <message>
        <source>问题列表</source>
        <translation>List of problems</translation>
    </message>
    <message>
        <source>问题 (%1)</source>
        <translation>Problems (%1)</translation>
    </message>
    <message>
        <source>%1 第 %2 行</source>
        <translation>%1 line %2</translation>
    </message>
</context>
<context>
    <name>CProblemsModel</name>
    <message>
        <source>（磁盘上）</source>
        <translation>(on disk)</translation>
    </message>
    <message>
        <source>磁盘上的文件中有这个问题，编辑器读取时已略过它；下次保存后就没有了</source>
        <translation>The file on disk has this problem, which the editor passed over when it read it; it is gone after the next save</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>剧本第 %1 行</source>
        <translation>Scenario line %1</translation>
    </message>
    <message>
        <source>下次读取时会丢失数据</source>
        <translation>Data lost at the next load</translation>
    </message>
    <message>
        <source>缺少文件</source>
        <translation>File missing</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>君主 %1</source>
        <translation>Lord %1</translation>
    </message>
    <message>
        <source>城市 %1</source>
        <translation>City %1</translation>
    </message>
    <message>
        <source>路径 %1 - %2</source>
        <translation>Path %1 - %2</translation>
    </message>
    <message>
        <source>武将 %1</source>
        <translation>General %1</translation>
    </message>
    <message>
        <source>文件 %1</source>
        <translation>File %1</translation>
    </message>
</context>
<context>
    <name>CRecoveryFile</name>
    <message>
        <source>无法写入恢复文件 %1：%2</source>
        <translation>Cannot write the recovery file %1: %2</translation>
    </message>
    <message>
        <source>上次未保存的修改可以恢复，是否恢复？</source>
        <translation>The changes not saved last time can be recovered. Recover them?</translation>
    </message>
    <message>
        <source>无法读取恢复文件 %1。
%2</source>
        <translation>Cannot read the recovery file %1.
%2</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>无法重命名恢复文件 %1。</source>
        <translation>Cannot rename the recovery file %1.</translation>
    </message>
    <message>
        <source>上次未保存的修改已另存为：
%1</source>
        <translation>The changes not saved last time were kept as:
%1</translation>
    </message>
</context>
<context>
    <name>CRutmarkApp</name>
    <message>
        <source>关于 Rutmark</source>
        <translation>About Rutmark</translation>
    </message>
    <message>
        <source>Rutmark 图标</source>
        <translation>Rutmark icon</translation>
    </message>
    <message>
        <source>Rutmark 1.0 版</source>
        <translation>Rutmark version 1.0</translation>
    </message>
    <message>
        <source>版权所有 (C) 2026</source>
        <translation>Copyright (C) 2026</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>当前文件夹中没有剧本 Times1.ini。
请打开游戏的数据文件夹，或打开示例剧本试用。</source>
        <translation>The current folder holds no scenario Times1.ini.
Open the game&apos;s data folder, or try the sample scenario.</translation>
    </message>
    <message>
        <source>打开文件夹(&amp;F)...</source>
        <translation>Open &amp;Folder...</translation>
    </message>
    <message>
        <source>打开示例(&amp;S)</source>
        <translation>Open &amp;Sample</translation>
    </message>
    <message>
        <source>空白剧本(&amp;E)</source>
        <translation>&amp;Empty Scenario</translation>
    </message>
    <message>
        <source>打开游戏的数据文件夹</source>
        <translation>Open the game&apos;s data folder</translation>
    </message>
</context>
<context>
    <name>CRutmarkDoc</name>
    <message>
        <source>Times1.ini 未能读取，保存会用空剧本覆盖它，因此没有保存。</source>
        <translation>Times1.ini could not be read; a save would overwrite it with an empty scenario, so nothing was saved.</translation>
    </message>
    <message>
        <source>Times1.ini 已被其他程序修改，仍要保存吗？</source>
        <translation>Times1.ini was changed by another program. Save all the same?</translation>
    </message>
    <message>
        <source>保存后有 %1 处数据会在下次读取时丢失，仍要保存吗？</source>
        <translation>After the save, %1 pieces of data will be lost at the next load. Save all the same?</translation>
    </message>
    <message>
        <source>无法读取 Times1.ini。
%1
编辑器中的剧本是空的；为保护该文件，保存将被拒绝。</source>
        <translation>Cannot read Times1.ini.
%1
The scenario in the editor is empty; to protect the file, saving is refused.</translation>
    </message>
    <message>
        <source>无法读取 %1。
%2
编辑器中它的列表是空的。</source>
        <translation>Cannot read %1.
%2
Its list in the editor is empty.</translation>
    </message>
    <message>
        <source>Times1.ini 是一个链接，指向数据文件夹之外的文件：
%1
保存将写入这个文件。仍要保存吗？</source>
        <translation>Times1.ini is a link to a file outside the data folder:
%1
The save writes that file. Save all the same?</translation>
    </message>
    <message>
        <source>无法保存 Times1.ini：数据文件夹 %1 无法进入。
%2</source>
        <translation>Cannot save Times1.ini: the data folder %1 cannot be entered.
%2</translation>
    </message>
    <message>
        <source>无法保存 Times1.ini。
%1</source>
        <translation>Cannot save Times1.ini.
%1</translation>
    </message>
    <message>
        <source>无法写入 Temp.ini。
%1
关闭后，未保存的修改将会丢失。仍要关闭吗？</source>
        <translation>Cannot write Temp.ini.
%1
Closing loses the changes not saved. Close all the same?</translation>
    </message>
</context>
<context>
    <name>CRutmarkView</name>
    <message>
        <source>地图</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>君主：%1</source>
        <translation>Lord: %1</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>人口：%1</source>
        <translation>Population: %1</translation>
    </message>
    <message>
        <source>武将：%1 人</source>
        <translation>Generals: %1</translation>
    </message>
    <message>
        <source>，%1</source>
        <translation>: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>等</source>
        <translation> and more</translation>
    </message>
    <message>
        <source>在野：%1 人</source>
        <translation>Unemployed: %1</translation>
    </message>
    <message>
        <source>路径点过多，无法保存</source>
        <translation>Too many path points to save</translation>
    </message>
    <message>
        <source>路径已达 512 条，无法保存更多路径</source>
        <translation>There are 512 paths already; no more can be saved</translation>
    </message>
    <message>
        <source>数据文件夹中没有找到 Times1.ini，剧本是空的</source>
        <translation>No Times1.ini in the data folder; the scenario is empty</translation>
    </message>
    <message>
        <source>已删除 %1 个中断的保存留下的临时文件</source>
        <translation>Deleted %1 temporary files left by interrupted saves</translation>
    </message>
    <message>
        <source> 当前选中城池: %1</source>
        <translation> Selected city: %1</translation>
    </message>
</context>
<context>
    <name>CUndoStep</name>
    <message>
        <source>移动城池</source>
        <translation>Move City</translation>
    </message>
    <message>
        <source>移动路径点</source>
        <translation>Move Path Point</translation>
    </message>
    <message>
        <source>新建城市</source>
        <translation>New City</translation>
    </message>
    <message>
        <source>新建路径</source>
        <translation>New Path</translation>
    </message>
    <message>
        <source>删除城池</source>
        <translation>Delete City</translation>
    </message>
    <message>
        <source>删除路径</source>
        <translation>Delete Path</translation>
    </message>
    <message>
        <source>删除路径点</source>
        <translation>Delete Path Point</translation>
    </message>
    <message>
        <source>新建武将</source>
        <translation>New General</translation>
    </message>
    <message>
        <source>新建君主</source>
        <translation>New Lord</translation>
    </message>
    <message>
        <source>武将属性</source>
        <translation>General Properties</translation>
    </message>
    <message>
        <source>采用对方的值</source>
        <translation>Take Theirs</translation>
    </message>
    <message>
        <source>编辑武将</source>
        <translation>Edit General</translation>
    </message>
    <message>
        <source>粘贴武将数据</source>
        <translation>Paste Generals</translation>
    </message>
    <message>
        <source>添加路径点</source>
        <translation>Add Path Point</translation>
    </message>
    <message>
        <source>城池属性设置</source>
        <translation>City Properties</translation>
    </message>
    <message>
        <source>删除武将</source>
        <translation>Delete General</translation>
    </message>
    <message>
        <source>复制武将</source>
        <translation>Copy General</translation>
    </message>
    <message>
        <source>君主属性</source>
        <translation>Lord Properties</translation>
    </message>
</context>
</TS>
